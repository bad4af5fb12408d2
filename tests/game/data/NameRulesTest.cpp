// The sect name rule: 4 to 8 letters, no rival handle byte for byte, nothing the sect file could not
// hold.

#include "game/rules/NameRules.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/NameClass.h"

namespace {

using naming::Verdict;

TEST(NameRulesTest, TheLengthCountsLettersNotBytes) {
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
        // Accented letters count one each, whatever their bytes.
        {"V\xC3\xB5 \xC4\x90"
         "ang",
         Verdict::Accepted},                                                 // Võ Đang: 7 letters, 9 bytes
        {"R\xE1\xBB\x93ng", Verdict::Accepted},                              // Rồng: 4 letters, 6 bytes
        {"\xE1\xBA\xA1\xE1\xBB\x87\xE1\xBB\x8D", Verdict::WrongLength},      // ạệọ: 3 letters, 9 bytes
        {"\xE1\xBA\xA1\xE1\xBB\x87\xE1\xBB\x8D\xC3\xA2", Verdict::Accepted}, // ạệọâ: 4 letters, 11 bytes
        // Eight three-byte letters (24 bytes) pass; a ninth does not.
        {"\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87",
         Verdict::Accepted},
        {"\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87\xE1\xBB\x87"
         "\xE1\xBB\x87",
         Verdict::WrongLength},
        // A letter written as a base and a combining accent is two code points.
        {"Vo\xCC\x83", Verdict::WrongLength}, // V, o, combining tilde
        // Eight four-byte characters are 32 bytes, past what the sect record holds.
        {"\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90"
         "\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89",
         Verdict::WrongLength},
        {"\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89\xF0\x9F\x90\x89",
         Verdict::Accepted}, // 4 of them, 16 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(naming::check(c.name, handles), c.verdict) << c.name;
}

TEST(NameRulesTest, ARivalHandleIsTakenButItsOtherCaseTwinIsNot) {
    const NameClass handles;
    EXPECT_EQ(naming::check("Kim Sư", handles), Verdict::Taken);
    EXPECT_EQ(naming::check("Bạch Hổ", handles), Verdict::Taken); // 7 letters in 11 bytes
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
