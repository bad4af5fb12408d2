// The runner's command language: what each line means and the lines it refuses.

#include <gtest/gtest.h>

#include "app/ScenarioScript.h"

namespace {

using Kind = ScenarioCommand::Kind;

ScenarioCommand parsed(const std::string& line) {
    ScenarioScript::Parsed p = ScenarioScript::parseLine(line, 7);
    EXPECT_TRUE(p.ok()) << line << ": " << p.error;
    EXPECT_TRUE(p.command.has_value()) << line;
    return p.command.value_or(ScenarioCommand{});
}

TEST(ScenarioScript, BlankLinesAndCommentsAreNothing) {
    // A lone "\r" is what an empty line of a file with Windows line endings leaves once it is
    // split at "\n".
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        ScenarioScript::Parsed p = ScenarioScript::parseLine(line, 1);
        // Nothing to do is a third outcome beside a command and an error: the line is ok but has
        // no command, so a caller has to test both before using one.
        EXPECT_TRUE(p.ok()) << line;
        EXPECT_FALSE(p.command.has_value()) << line;
    }
}

TEST(ScenarioScript, Commands) {
    ScenarioCommand c = parsed("wait 1.5");
    EXPECT_EQ(c.kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c.seconds, 1.5);
    EXPECT_EQ(c.line, 7);

    // A "#" after the arguments starts a comment, while one inside quotes belongs to the text, as
    // the quoted type line below shows.
    c = parsed("tap 400 240  # the play button");
    EXPECT_EQ(c.kind, Kind::Tap);
    EXPECT_EQ(c.from, engine::Vec2(400, 240));

    c = parsed("drag 100 200 300 220");
    EXPECT_EQ(c.kind, Kind::Drag);
    EXPECT_EQ(c.to, engine::Vec2(300, 220));
    // The fifth number is optional. When given it must be a whole number; 0, 1001 and 2.5 are
    // among the refused lines below.
    EXPECT_EQ(c.steps, ScenarioScript::kDefaultDragSteps);
    EXPECT_EQ(parsed("drag 1 2 3 4 25").steps, 25);

    // Here from is the place of the pointer and to holds the two scroll amounts, not a second
    // point.
    c = parsed("wheel 400 100 0 -1.5");
    EXPECT_EQ(c.kind, Kind::Wheel);
    EXPECT_EQ(c.from, engine::Vec2(400, 100));
    EXPECT_EQ(c.to, engine::Vec2(0, -1.5f));

    // The path is split at the slashes into integers, and negative ones are allowed: 3/76/-5 gives
    // 3, 76, -5.
    c = parsed("tapnode 3/76/-5");
    EXPECT_EQ(c.kind, Kind::TapNode);
    EXPECT_EQ(c.path, (std::vector<int>{3, 76, -5}));

    c = parsed("tapframe btoption2.png");
    EXPECT_EQ(c.kind, Kind::TapFrame);
    EXPECT_EQ(c.text, "btoption2.png");
    c = parsed("taptext \"Xuất chiến\"");
    EXPECT_EQ(c.kind, Kind::TapText);
    EXPECT_EQ(c.text, "Xuất chiến");
    // Without quotes the text runs on over the space between words. A frame name does not:
    // "tapframe a.png b.png" is refused.
    EXPECT_EQ(parsed("taptext Rời trận").text, "Rời trận");

    EXPECT_EQ(parsed("key back").kind, Kind::KeyBack);
    EXPECT_EQ(parsed("key backspace").kind, Kind::KeyBackspace);

    c = parsed("type Thiếu Lâm phái");
    EXPECT_EQ(c.kind, Kind::Type);
    EXPECT_EQ(c.text, "Thiếu Lâm phái");
    // Quotes keep what would otherwise be at risk: spaces at the ends, doubled spaces and the "#".
    EXPECT_EQ(parsed("type \"  two  spaces # kept \"").text, "  two  spaces # kept ");
    // With the C++ escapes undone, the script line is type "say \"hi\"\n", where \n is still a
    // backslash and a letter. The parser itself turns the two escapes into a quote and a newline.
    EXPECT_EQ(parsed("type \"say \\\"hi\\\"\\n\"").text, "say \"hi\"\n");

    c = parsed("expect screen 3");
    EXPECT_EQ(c.kind, Kind::ExpectScreen);
    EXPECT_EQ(c.number, 3);

    c = parsed("expect text 2/5/1 \"Slot 1\"");
    EXPECT_EQ(c.kind, Kind::ExpectText);
    EXPECT_EQ(c.path, (std::vector<int>{2, 5, 1}));
    EXPECT_EQ(c.text, "Slot 1");
    EXPECT_EQ(parsed("expect text 1 Lv.3").text, "Lv.3");
    // An empty pair of quotes is a valid expectation of an empty text, unlike "expect text 3",
    // which leaves the text out and is refused.
    EXPECT_EQ(parsed("expect text 1 \"\"").text, "");

    c = parsed("expect frame 1/4 play_btn.png");
    EXPECT_EQ(c.kind, Kind::ExpectFrame);
    EXPECT_EQ(c.text, "play_btn.png");

    // The wanted state arrives in number as 0 or 1; a word such as "yes" is refused.
    c = parsed("expect enabled 3 0");
    EXPECT_EQ(c.kind, Kind::ExpectEnabled);
    EXPECT_EQ(c.number, 0);
    c = parsed("expect visible 3/9 1");
    EXPECT_EQ(c.kind, Kind::ExpectVisible);
    EXPECT_EQ(c.number, 1);

    c = parsed("clock 1700000000");
    EXPECT_EQ(c.kind, Kind::Clock);
    EXPECT_EQ(c.unix, 1700000000);
    c = parsed("seed 1798118071");
    EXPECT_EQ(c.kind, Kind::Seed);
    EXPECT_EQ(c.seed, 1798118071);

    // A file name with spaces needs its quotes, since "dump a b" is refused.
    c = parsed("dump \"state after battle.json\"");
    EXPECT_EQ(c.kind, Kind::Dump);
    EXPECT_EQ(c.text, "state after battle.json");
    EXPECT_EQ(parsed("shot menu.png").kind, Kind::Shot);
    EXPECT_EQ(parsed("allow warnings").kind, Kind::AllowWarnings);
    c = parsed("lang en");
    EXPECT_EQ(c.kind, Kind::Lang);
    EXPECT_EQ(c.text, "en");
}

TEST(ScenarioScript, JsonExpectationsTakeJsonOrABareText) {
    // The value is compared as JSON, so its type counts: 1000 has to arrive as a number and not as
    // the string "1000". Hoa_Son and dialog are not valid JSON and become strings as they stand.
    struct Case {
        const char* line;
        nlohmann::json value;
    } cases[] = {
        {"expect json /sect/gold 1000", 1000},
        {"expect json /player/soundOn true", true},
        {"expect json /sect null", nullptr},
        {"expect json /sect/name \"Võ Đang\"", "Võ Đang"},
        {"expect json /sect/name Hoa_Son", "Hoa_Son"},
        {"expect json /heroes/0/it1 [1, 2]", nlohmann::json::array({1, 2})},
        {"expect json /overlays/100/type dialog", "dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScenarioCommand cmd = parsed(c.line);
        EXPECT_EQ(cmd.kind, Kind::ExpectJson);
        EXPECT_EQ(cmd.value, c.value);
    }
}

TEST(ScenarioScript, MalformedLinesAreRefusedWithAReason) {
    // Besides unknown words and missing or surplus arguments, the list probes the edges of each
    // range. A wait of 86401 seconds is too long, though SessionRecorderTest reads back one of
    // 86400. "nan" and "inf" are there because common number parsers accept them, and 99999999999
    // because it does not fit a 32-bit int. In a JSON pointer the path must start with a slash and
    // "~" may only be followed by 0 or 1, which rules out sect/gold and /a~2.
    for (const char* line : {
             "jump 3",
             "wait",
             "wait soon",
             "wait -1",
             "wait 86401",
             "wait nan",
             "wait inf",
             "wait 1 2",
             "tap 400",
             "tap 400 two",
             "tap 1 2 3",
             "drag 1 2 3",
             "drag 1 2 3 4 0",
             "drag 1 2 3 4 1001",
             "drag 1 2 3 4 2.5",
             "wheel 400 100 0",
             "wheel 900 100 0 1",
             "wheel 400 100 0 101",
             "tapnode",
             "tapnode 3//5",
             "tapnode 3/a",
             "tapnode /3",
             "tapnode 3/",
             "tapnode 99999999999",
             "tapframe",
             "tapframe a.png b.png",
             "taptext",
             "key",
             "key menu",
             "key back now",
             "type",
             "expect",
             "expect colour 3 red",
             "expect screen",
             "expect screen one",
             "expect text 3",
             "expect text 3 \"unterminated",
             "expect text 3 \"a\"b",
             "expect text 3 \"bad \\q\"",
             "expect frame 3",
             "expect enabled 3 yes",
             "expect visible 3 2",
             "expect visible 3",
             "expect json",
             "expect json /sect/gold",
             "expect json sect/gold 3",
             "expect json /a~2 3",
             "allow",
             "allow errors",
             "allow warnings now",
             "dump",
             "shot",
             "dump a b",
             "clock",
             "clock -1",
             "clock soon",
             "clock 1.5",
             "seed",
             "seed many",
             "lang fr",
             "lang",
             "seed 4 2",
         }) {
        ScenarioScript::Parsed p = ScenarioScript::parseLine(line, 12);
        EXPECT_FALSE(p.ok()) << "accepted: " << line;
        // A refused line must not leave a half-read command behind for a caller to run.
        EXPECT_FALSE(p.command.has_value()) << line;
    }
}

} // namespace
