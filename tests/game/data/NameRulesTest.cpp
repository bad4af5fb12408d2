// The sect name rule: 4 to 8 bytes, no rival handle byte for byte, nothing the sect file could not
// hold.

#include "game/rules/NameRules.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/NameClass.h"

namespace {

using naming::Verdict;

TEST(NameRulesTest, TheLengthCountsBytes) {
    const NameClass handles;
    struct Case {
        std::string name;
        Verdict verdict;
    };
    const Case cases[] = {
        {"abc", Verdict::WrongLength},
        {"abcd", Verdict::Accepted},
        {"abcdefgh", Verdict::Accepted},
        {"abcdefghi", Verdict::WrongLength},
        {"", Verdict::WrongLength},
        // Three accented letters: 2 + 2 + 2 bytes pass, 3 + 3 + 3 do not.
        {"\xC3\xA2\xC3\xAA\xC3\xB4", Verdict::Accepted},                // âêô, 6 bytes
        {"\xE1\xBA\xA1\xE1\xBB\x87\xE1\xBB\x8D", Verdict::WrongLength}, // ạệọ, 9 bytes
        {"\xC4\x91\xE1\xBA\xA1t", Verdict::Accepted},                   // đạt, 6 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(naming::check(c.name, handles), c.verdict) << c.name;
}

TEST(NameRulesTest, ARivalHandleIsTakenButItsOtherCaseTwinIsNot) {
    const NameClass handles;
    // The one handle short enough to pass the length rule; the longer ones fail on length first.
    EXPECT_EQ(naming::check("Kim Sư", handles), Verdict::Taken);
    EXPECT_EQ(naming::check("kim sư", handles), Verdict::Accepted);
    EXPECT_EQ(naming::check("KIM SƯ", handles), Verdict::Accepted);
}

TEST(NameRulesTest, AControlCharacterOrABrokenByteIsRefused) {
    const NameClass handles;
    for (const std::string& name : {std::string("ab\x01"
                                                "cd"),
                                    std::string("abc\tde"), std::string("abcd\n"),
                                    std::string("ab\x7F"
                                                "cd"),
                                    std::string("ab\xC2\x85"
                                                "cd"),
                                    std::string("ab\xFF"
                                                "cd"),
                                    std::string("abc\xC3"), std::string("ab\0cd", 5)})
        EXPECT_EQ(naming::check(name, handles), Verdict::Unreadable) << name;
}

} // namespace
