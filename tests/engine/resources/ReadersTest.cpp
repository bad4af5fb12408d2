// The file readers: each parses a small real-looking sample exactly and turns away a damaged one
// with one log line.

#include "Encoders.h"
#include "tests/support/LogCapture.h"

#include "engine/resources/private/ArmatureReader.h"
#include "engine/resources/private/FntReader.h"
#include "engine/resources/private/ImageDecoder.h"
#include "engine/resources/private/PlistReader.h"
#include "engine/resources/private/TmxReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// Three frames on a 256 x 256 sheet, each with a job: btnormal.png gives every value its own
// number, so swapped fields show; close.png is rotated and covers 60 x 40 on the sheet, from x 154
// to 214, which still fits; mvtxt.png uses the other set of key names. The damage test cuts this
// same text after 400 characters, so a much shorter sample would make that case something else.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>btnormal.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{150,70}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{3,2},{150,70}}</string>
            <key>sourceSize</key><string>{154,76}</string>
        </dict>
        <key>close.png</key>
        <dict>
            <key>frame</key><string>{{154,4},{40,60}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{40,60}</string>
        </dict>
        <key>mvtxt.png</key>
        <dict>
            <key>textureRect</key><string>{{10,100},{30,20}}</string>
            <key>spriteOffset</key><string>{0.5,0}</string>
            <key>textureRotated</key><false/>
            <key>spriteSourceSize</key><string>{31,20}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{256,256}</string>
        <key>textureFileName</key><string>playerass.png</string>
    </dict>
</dict>
</plist>
)";

} // namespace

TEST(PlistReader, ReadsFrameRectanglesOffsetsAndRotation) {
    // Declared before the parse so that it is in place when the reader logs. Its text doubles as
    // the failure message, and the empty check at the end of the test proves a good file logs
    // nothing.
    LogCapture log;
    const auto sheet = parseSpriteSheetPlist(kSheet, "playerass.plist");
    ASSERT_TRUE(sheet) << log.joined();
    EXPECT_EQ(sheet->textureFileName, "playerass.png");
    EXPECT_EQ(sheet->format, 2);
    ASSERT_EQ(sheet->frames.size(), 3u);

    const auto& b = sheet->frames[0];
    EXPECT_EQ(b.name, "btnormal.png");
    // Comparing whole vectors prints all four numbers when one is wrong. Exact float equality
    // holds here because the sample uses whole numbers and halves, which a float stores exactly.
    EXPECT_EQ((std::vector<float>{b.x, b.y, b.width, b.height}), (std::vector<float>{2, 4, 150, 70}));
    EXPECT_EQ((std::vector<float>{b.offsetX, b.offsetY, b.sourceWidth, b.sourceHeight}),
              (std::vector<float>{1, -2, 154, 76}));
    EXPECT_FALSE(b.rotated);

    const auto& c = sheet->frames[1];
    EXPECT_EQ(c.name, "close.png");
    EXPECT_TRUE(c.rotated);
    // A rotated frame keeps its upright size: 40 x 60 as written in the file, not the 60 x 40 area
    // it covers on the sheet.
    EXPECT_EQ((std::vector<float>{c.x, c.y, c.width, c.height}), (std::vector<float>{154, 4, 40, 60}));

    const auto& t = sheet->frames[2]; // the newer key spellings
    EXPECT_EQ((std::vector<float>{t.x, t.y, t.width, t.height, t.offsetX, t.sourceWidth}),
              (std::vector<float>{10, 100, 30, 20, 0.5f, 31}));
    // The sample also carries keys this test reads nothing from, such as sourceColorRect. They
    // must not cause a log line either.
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(PlistReader, RejectsDamageWithOneLine) {
    // The first three inputs lose the whole sheet: cut text, no frames dictionary, no XML at all.
    // The last three are sound files with one unusable frame: a rectangle with three numbers, a
    // width of -3, and a string where a dictionary belongs. Those still return a sheet, only
    // without that frame.
    const struct {
        const char* name;
        std::string xml;
        bool parses; // a bad frame is skipped; a bad file is rejected
    } cases[] = {
        {"truncated", std::string(kSheet).substr(0, 400), false},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false},
        {"not xml", "\x01\x02garbage", false},
        {"bad rect", R"(<plist><dict><key>frames</key><dict><key>a.png</key><dict>
            <key>frame</key><string>{{1,2},{3}}</string></dict></dict></dict></plist>)",
         true},
        {"negative size", R"(<plist><dict><key>frames</key><dict><key>a.png</key><dict>
            <key>frame</key><string>{{1,2},{-3,4}}</string></dict></dict></dict></plist>)",
         true},
        {"value not a dict",
         R"(<plist><dict><key>frames</key><dict><key>a.png</key><string/></dict></dict></plist>)", true},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the count of one honest, since a shared one would
        // add up the lines of earlier cases.
        LogCapture log;
        const auto sheet = parseSpriteSheetPlist(c.xml, "bad.plist");
        EXPECT_EQ(sheet.has_value(), c.parses) << c.name;
        // Each skipped-frame case holds a single frame, so an empty list proves that frame was
        // left out and not stored with made-up numbers.
        if (sheet) {
            EXPECT_TRUE(sheet->frames.empty()) << c.name;
        }
        // ASSERT rather than EXPECT, because the next line indexes the first entry and must not
        // run on an empty list. A failure here ends the test, so the cases after it are not tried.
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.plist"), std::string::npos) << c.name;
    }
}

// Sheets of format 3 spell frames with textureRect and spriteSize. The early generation wrote a
// rotated frame's rectangle turned (30 x 20 for an upright 20 x 30 frame); spriteSize is right in
// every generation, and aliases make one frame answer to several names.
TEST(PlistReader, Format3TakesTheSizeFromSpriteSizeAndReadsAliases) {
    // Both rotated frames must come out as 20 x 30, although textureRect says 30 x 20 for the
    // first and 20 x 30 for the second. The frames also cover three alias forms: a filled array,
    // an empty one and no key at all. upright.png has no spriteSourceSize either, and none of this
    // may log a line.
    const char* xml = R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>old_rotated.png</key><dict>
            <key>aliases</key><array><string>same_a.png</string><string>same_b.png</string></array>
            <key>spriteOffset</key><string>{0,0}</string>
            <key>spriteSize</key><string>{20,30}</string>
            <key>spriteSourceSize</key><string>{22,32}</string>
            <key>textureRect</key><string>{{2,2},{30,20}}</string>
            <key>textureRotated</key><true/>
        </dict>
        <key>new_rotated.png</key><dict>
            <key>aliases</key><array/>
            <key>spriteSize</key><string>{20,30}</string>
            <key>spriteSourceSize</key><string>{20,30}</string>
            <key>textureRect</key><string>{{40,2},{20,30}}</string>
            <key>textureRotated</key><true/>
        </dict>
        <key>upright.png</key><dict>
            <key>spriteSize</key><string>{10,12}</string>
            <key>textureRect</key><string>{{80,2},{10,12}}</string>
            <key>textureRotated</key><false/>
        </dict>
    </dict><key>metadata</key><dict><key>format</key><integer>3</integer>
        <key>size</key><string>{128,64}</string></dict></dict></plist>)";
    LogCapture log;
    const auto sheet = parseSpriteSheetPlist(xml, "sheet3.plist");
    ASSERT_TRUE(sheet) << log.joined();
    ASSERT_EQ(sheet->frames.size(), 3u);
    for (const auto& f : sheet->frames) {
        SCOPED_TRACE(f.name);
        // One condition gives all three expectations: the upright frame is 10 x 12 and not
        // rotated, and both others are 20 x 30 and rotated.
        const bool upright = f.name == "upright.png";
        EXPECT_EQ(f.width, upright ? 10 : 20);
        EXPECT_EQ(f.height, upright ? 12 : 30);
        EXPECT_EQ(f.rotated, !upright);
    }
    // old_rotated.png is the only frame with a source width of 22. Finding it at index 0 also
    // shows that frames keep the order of the file, because sorting by name would put
    // new_rotated.png first.
    EXPECT_EQ(sheet->frames[0].sourceWidth, 22);
    EXPECT_EQ(sheet->frames[0].aliases, (std::vector<std::string>{"same_a.png", "same_b.png"}));
    EXPECT_TRUE(sheet->frames[1].aliases.empty());
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(PlistReader, FramesThatDisagreeWithThemselvesOrTheSheetAreSkipped) {
    // Wraps one frame body into a complete 64 x 64 sheet, so that the frame is the only thing
    // wrong. The size comes after the frames in the text, so the bounds check must work although
    // the limit is written later than the rectangle it limits.
    auto sheetWith = [](const std::string& frame) {
        return R"(<plist><dict><key>frames</key><dict><key>f.png</key><dict>)" + frame +
               R"(</dict></dict><key>metadata</key><dict><key>size</key><string>{64,64}</string></dict></dict></plist>)";
    };
    // The numbers matter. A size of 25 x 30 is neither 30 x 20 nor its turn 20 x 30. The turn
    // itself is accepted only on a rotated frame. A 30 wide frame at x 40 ends at 70, past 64. The
    // rotated 30 x 10 frame at y 40 is 30 tall on the sheet and also ends at 70, while unrotated
    // it would end at 50 and fit. The last rectangle is fine, so only the numeric alias can
    // condemn it.
    const struct {
        const char* name;
        std::string frame;
    } cases[] = {
        {"spriteSize neither the size nor its turn",
         "<key>textureRect</key><string>{{0,0},{30,20}}</string><key>spriteSize</key><string>{25,30}</string>"
         "<key>textureRotated</key><true/>"},
        {"spriteSize turned on an upright frame", "<key>textureRect</key><string>{{0,0},{30,20}}</"
                                                  "string><key>spriteSize</key><string>{20,30}</string>"},
        {"past the sheet's right edge", "<key>frame</key><string>{{40,0},{30,10}}</string>"},
        {"rotated past the bottom edge",
         "<key>frame</key><string>{{0,40},{30,10}}</string><key>rotated</key><true/>"},
        {"an alias that is not text", "<key>frame</key><string>{{0,0},{8,8}}</string><key>aliases</"
                                      "key><array><integer>3</integer></array>"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto sheet = parseSpriteSheetPlist(sheetWith(c.frame), "bad.plist");
        ASSERT_TRUE(sheet) << c.name;
        EXPECT_TRUE(sheet->frames.empty()) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        // The line must name the frame and not just the file, so that someone with a large sheet
        // can find the bad entry.
        EXPECT_NE(log.lines[0].find("\"f.png\" is malformed"), std::string::npos) << c.name;
    }
}

namespace {

// Covers the awkward parts of the text form: CRLF line ends, runs of spaces that align the
// columns, an empty quoted value, a quoted file name with a space, negative offsets and kerning,
// and a space glyph of zero size that still advances by 5. The XML and binary samples below repeat
// these numbers, so a change here must be made in all three.
const char* kFont =
    "info face=\"Arial\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
    "aa=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=24 base=19 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
    "page id=0 file=\"font 20.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=0  y=0 width=12 height=14 xoffset=0 yoffset=5 xadvance=13 page=0 chnl=15\r\n"
    "char id=86   x=13 y=0 width=12 height=14 xoffset=-1 yoffset=5 xadvance=12 page=0 chnl=15\r\n"
    "char id=32   x=0  y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\r\n"
    "char id=7863 x=30 y=0 width=11 height=18 xoffset=0 yoffset=1 xadvance=11 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-2\r\n";

} // namespace

TEST(FntReader, ReadsMetricsGlyphsAndKerning) {
    LogCapture log;
    const auto font = parseFnt(kFont, "font_20_stroke.fnt");
    ASSERT_TRUE(font) << log.joined();
    EXPECT_EQ(font->face, "Arial");
    EXPECT_EQ(font->lineHeight, 24);
    EXPECT_EQ(font->base, 19);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(font->pages[0], "font 20.png"); // quoted values keep their spaces
    // The lookup returns a pointer that the next lines dereference, so a missing glyph has to stop
    // the test here.
    ASSERT_NE(font->glyph(86), nullptr);
    EXPECT_EQ(font->glyph(86)->xOffset, -1);
    EXPECT_EQ(font->glyph(86)->x, 13);
    ASSERT_NE(font->glyph(7863), nullptr); // a Vietnamese letter beyond Latin-1
    EXPECT_EQ(font->kerningAmount(65, 86), -2);
    // Kerning belongs to an ordered pair. The file lists 65 then 86 only, so the reverse order
    // gives 0 and not -2.
    EXPECT_EQ(font->kerningAmount(86, 65), 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST(FntReader, RejectsDamageWithOneLine) {
    // Each text breaks one rule: there must be a common line, numbers must parse, quotes must
    // close, and a glyph must sit on a declared page (page 3 is asked for where only page 0
    // exists). The id 99999999999 does not fit in 32 bits and must be refused, not wrapped to some
    // other character. The binary case passes its length of 7 because its last bytes are zero; it
    // ends partway through the first block's four-byte length.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no common", "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"bad number", std::string(kFont) + "char id=66 x=zz\n"},
        {"unterminated quote", "common lineHeight=10\npage id=0 file=\"a.png\n"},
        {"glyph on missing page",
         "common lineHeight=10\npage id=0 file=\"a.png\"\nchar id=65 page=3 xadvance=1\n"},
        {"huge id", "common lineHeight=10\npage id=0 file=\"a.png\"\nchar id=99999999999 xadvance=1\n"},
        {"binary", std::string("BMF\x03\x01\x00\x00", 7)},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(parseFnt(c.text, "bad.fnt")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.fnt"), std::string::npos) << c.name;
    }
}

namespace {

// The same font as kFont in the XML spelling font generators write.
const char* kXmlFont = R"(<?xml version="1.0"?>
<font>
  <info face="Arial" size="20" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="1,1"/>
  <common lineHeight="24" base="19" scaleW="256" scaleH="128" pages="1" packed="0"/>
  <pages>
    <page id="0" file="font 20.png" />
  </pages>
  <chars count="4">
    <char id="65" x="0" y="0" width="12" height="14" xoffset="0" yoffset="5" xadvance="13" page="0" chnl="15" />
    <char id="86" x="13" y="0" width="12" height="14" xoffset="-1" yoffset="5" xadvance="12" page="0" chnl="15" />
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15" />
    <char id="7863" x="30" y="0" width="11" height="18" xoffset="0" yoffset="1" xadvance="11" page="0" chnl="15" />
  </chars>
  <kernings count="1">
    <kerning first="65" second="86" amount="-2" />
  </kernings>
</font>
)";

// Appends the low byte first, then the high byte. Negative values come out in two's complement, so
// -2 becomes FE FF, which the signed offsets and kerning amounts rely on. Anything above 16 bits
// is dropped silently.
void putLe16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF), s += static_cast<char>((v >> 8) & 0xFF);
}

// Writes a type byte, a four-byte little-endian length and then the body. The length counts the
// body alone, so a reader finds the next block 5 + length bytes further on.
std::string block(int type, const std::string& body) {
    std::string b(1, static_cast<char>(type));
    testenc::putLe32(b, static_cast<std::uint32_t>(body.size()));
    return b + body;
}

// The same font again in the binary format, version 3.
std::string binaryFont(int pages = 1) {
    std::string info;
    putLe16(info, 20);
    // The raw pieces here and below pass their length explicitly. Built from the bare literal, a
    // std::string would stop at the first zero byte and shift everything after it.
    info += std::string("\x02\x00", 2); // unicode flag, charset
    putLe16(info, 100);
    info += std::string("\x01\x00\x00\x00\x00\x01\x01\x00", 8); // aa, padding, spacing, outline
    // The length of 6 takes in the zero that ends the name. It brings the info body to 20 bytes:
    // 14 of fixed fields and 6 of name.
    info += std::string("Arial\0", 6);
    std::string common;
    // Only this count follows the pages argument. The page block below always holds one name, so
    // binaryFont(2) makes a font whose own parts contradict each other.
    for (int v : {24, 19, 256, 128, pages})
        putLe16(common, v);
    common += std::string("\x00\x00\x00\x00\x00", 5);
    std::string chars;
    // Columns are id, x, y, width, height, x offset, y offset and x advance, in the order the
    // record stores them. The values must match kFont for the comparison test to hold.
    const int glyphs[4][8] = {{65, 0, 0, 12, 14, 0, 5, 13},
                              {86, 13, 0, 12, 14, -1, 5, 12},
                              {32, 0, 0, 0, 0, 0, 0, 5},
                              {7863, 30, 0, 11, 18, 0, 1, 11}};
    for (const auto& g : glyphs) {
        testenc::putLe32(chars, static_cast<std::uint32_t>(g[0]));
        // Starts at 1 because the id in column 0 was already written as four bytes. The seven
        // 16-bit values and the two bytes after them bring a record to 20 bytes.
        for (int k = 1; k < 8; ++k)
            putLe16(chars, g[k]);
        chars += std::string("\x00\x0f", 2); // page, channel
    }
    std::string kerning;
    testenc::putLe32(kerning, 65);
    testenc::putLe32(kerning, 86);
    putLe16(kerning, -2);
    // Four bytes of signature and version come first, then the blocks in type order. The page name
    // is 11 characters, so the length of 12 includes its closing zero.
    return std::string("BMF\x03", 4) + block(1, info) + block(2, common) +
           block(3, std::string("font 20.png\0", 12)) + block(4, chars) + block(5, kerning);
}

} // namespace

TEST(FntReader, TextXmlAndBinaryGiveTheSameFont) {
    // One capture serves the text parse and all three other parses, so the empty check at the end
    // covers the four of them together.
    LogCapture log;
    // The text form is the reference. Its values are checked against literals in an earlier test,
    // and the other forms are then compared with this result.
    const auto text = parseFnt(kFont, "text.fnt");
    ASSERT_TRUE(text) << log.joined();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"xml", kXmlFont},
        {"xml with a byte-order mark", "\xEF\xBB\xBF" + std::string(kXmlFont)},
        {"binary", binaryFont()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = parseFnt(c.bytes, "other.fnt");
        ASSERT_TRUE(font) << log.joined();
        EXPECT_EQ(font->face, text->face);
        EXPECT_EQ(font->size, text->size);
        EXPECT_EQ((std::vector<int>{font->lineHeight, font->base, font->scaleW, font->scaleH}),
                  (std::vector<int>{24, 19, 256, 128}));
        EXPECT_EQ(font->pages, text->pages);
        // Equal counts together with finding every id of the text font prove that both fonts hold
        // the same set of glyphs. The loop alone would miss extra ones.
        ASSERT_EQ(font->glyphs.size(), text->glyphs.size());
        for (const auto& [id, g] : text->glyphs) {
            const FntGlyph* other = font->glyph(id);
            ASSERT_NE(other, nullptr) << id;
            EXPECT_EQ(
                (std::vector<int>{other->x, other->y, other->width, other->height, other->xOffset,
                                  other->yOffset, other->xAdvance, other->page}),
                (std::vector<int>{g.x, g.y, g.width, g.height, g.xOffset, g.yOffset, g.xAdvance, g.page}))
                << id;
        }
        EXPECT_EQ(font->kerning, text->kerning);
    }
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(FntReader, RejectsDamagedXmlAndBinaryFontsWithOneLine) {
    std::string xml(kXmlFont);
    // Damages a copy by swapping the first match of a piece of text. If the piece is no longer in
    // kXmlFont, find gives npos and replace throws std::out_of_range, so an edited sample fails
    // loudly instead of testing an undamaged font.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out = xml;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    std::string wrongVersion = binaryFont();
    // Byte 3 is the version, right behind the three letters BMF.
    wrongVersion[3] = 2;
    std::string longBlock = binaryFont();
    longBlock[5] = '\x7f'; // the info block's length now runs past the end
    // 1114112 is 0x110000, one past the last Unicode code point. The missing-page case carries the
    // start of the next glyph in its search text to tie the change to glyph 65. Renaming common to
    // uncommon leaves the XML well formed, as the element closes itself. Forty bytes end inside
    // the common block, whose body starts at byte 34. Nineteen bytes of glyph data are one short
    // of a 20-byte record.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"xml cut", xml.substr(0, 300)},
        {"xml of something else", "<svg><common lineHeight=\"3\"/></svg>"},
        {"xml bad number", replaced("xadvance=\"13\"", "xadvance=\"13px\"")},
        {"xml code point too large", replaced("id=\"7863\"", "id=\"1114112\"")},
        {"xml page without a file", replaced("file=\"font 20.png\"", "file=\"\"")},
        {"xml glyph on a missing page", replaced("page=\"0\" chnl=\"15\" />\n    <char id=\"86\"",
                                                 "page=\"4\" chnl=\"15\" />\n    <char id=\"86\"")},
        {"xml without common", replaced("<common", "<uncommon")},
        {"binary version 2", wrongVersion},
        {"binary block past the end", longBlock},
        {"binary cut inside a block", binaryFont().substr(0, 40)},
        {"binary page count disagrees", binaryFont(2)},
        {"binary chars not whole", std::string("BMF\x03", 4) + block(4, std::string(19, '\0'))},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(parseFnt(c.bytes, "bad.fnt")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.fnt"), std::string::npos) << c.name;
    }
}

namespace {

// A 3 x 2 layer in tile order (top row first); the fourth tile is flipped horizontally, the fifth
// turned a quarter clockwise (diagonal and horizontal), the sixth flipped vertically.
const std::vector<std::uint32_t> kGids = {1, 2, 0, 0x80000003u, 0xA0000004u, 0x40000005u};
// kGids with the top three bits cleared, which is what the reader stores as the tile number. For
// example 0xA0000004 becomes 4.
const std::vector<std::uint32_t> kStripped = {1, 2, 0, 3, 4, 5};
// Runs parallel to kStripped, index for index. The leading digit A in 0xA0000004 is bits 31 and
// 29, horizontal and diagonal, so the fifth entry has two flags.
const std::vector<std::uint8_t> kFlips = {
    0, 0, 0, kTmxFlipHorizontal, kTmxFlipDiagonal | kTmxFlipHorizontal, kTmxFlipVertical};

// Packs the gids as four little-endian bytes each, 24 bytes for the 3 x 2 layer. Every base64 case
// starts from this, compressed or not.
std::string gidBytes() {
    std::string bytes;
    for (auto g : kGids)
        testenc::putLe32(bytes, g);
    return bytes;
}

// Puts the given data element into the Dynamic layer of an otherwise sound map. layerAttrs lands
// directly behind the height attribute, so it must begin with its own space. The rest checks
// tolerance: the object group is passed over without a log line, and so is gid 9 in the Hidden
// layer, though the two images have room for only 4 + 2 tiles, gids 1 to 6.
std::string tmxWith(const std::string& dataElement, const std::string& layerAttrs = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="60" tileheight="60">
 <properties><property name="kind" value="city"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="60" tileheight="60">
  <image source="tiles.png" width="240" height="60"/>
 </tileset>
 <tileset firstgid="5" name="marks" tilewidth="60" tileheight="60">
  <image source="marks.png" width="120" height="60"/>
 </tileset>
 <layer name="Dynamic" width="3" height="2")" +
           layerAttrs + ">\n  " + dataElement + R"(
 </layer>
 <layer name="Hidden" width="3" height="2" visible="0"><data encoding="csv">0,0,0,0,0,9</data></layer>
 <objectgroup name="ignored"/>
</map>
)";
}

} // namespace

TEST(TmxReader, EveryEncodingGivesTheGidsInTileOrder) {
    std::string xmlTiles = "<data>";
    // Written as unsigned decimals, so the flipped tiles exceed the range of a signed 32-bit
    // integer.
    for (auto g : kGids)
        xmlTiles += "<tile gid=\"" + std::to_string(g) + "\"/>";
    xmlTiles += "</data>";
    // The same six gids in every form. The csv numbers are the flagged values in decimal:
    // 2147483651 is 0x80000003, too large for a signed 32-bit integer, so the reader must parse
    // unsigned. The csv and plain base64 cases also have line breaks around the data that must be
    // ignored. The 31 passed to deflate is zlib's window size of 15 plus 16, which asks for a gzip
    // wrapper.
    const struct {
        const char* encoding;
        std::string data;
    } cases[] = {
        {"csv", "<data encoding=\"csv\">\n1,2,0,\n2147483651,2684354564,1073741829\n</data>"},
        {"xml", xmlTiles},
        {"base64", "<data encoding=\"base64\">\n   " + testenc::base64(gidBytes()) + "\n  </data>"},
        {"base64+zlib", "<data encoding=\"base64\" compression=\"zlib\">" +
                            testenc::base64(testenc::deflate(gidBytes())) + "</data>"},
        {"base64+gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                            testenc::base64(testenc::deflate(gidBytes(), 31)) + "</data>"},
        {"base64+zstd", "<data encoding=\"base64\" compression=\"zstd\">" +
                            testenc::base64(testenc::zstd(gidBytes())) + "</data>"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto map = parseTmx(tmxWith(c.data), "city.tmx");
        ASSERT_TRUE(map) << c.encoding << "\n" << log.joined();
        EXPECT_EQ(map->width, 3);
        EXPECT_EQ(map->tileWidth, 60);
        // Both tile layers and nothing more: the object group does not become a layer, and a
        // hidden layer is kept with its flag off instead of being dropped.
        ASSERT_EQ(map->layers.size(), 2u);
        EXPECT_EQ(map->layers[0].name, "Dynamic");
        EXPECT_EQ(map->layers[0].gids, kStripped) << c.encoding;
        EXPECT_EQ(map->layers[0].flips, kFlips) << c.encoding;
        EXPECT_TRUE(map->layers[0].visible);
        EXPECT_FALSE(map->layers[1].visible);
        ASSERT_EQ(map->tilesets.size(), 2u);
        EXPECT_EQ(map->tilesets[1].firstGid, 5);
        EXPECT_EQ(map->tilesets[1].image, "marks.png");
        // at() throws when the key is missing, which fails the test, whereas operator[] would
        // quietly offer an empty string.
        EXPECT_EQ(map->properties.at("kind"), "city");
        EXPECT_TRUE(log.lines.empty()) << c.encoding << "\n" << log.joined();
    }
}

TEST(TmxReader, RejectsDamageWithOneLine) {
    // Both sizes are whole gids, 5 in 20 bytes and 7 in 28, where the layer needs 6. A check for a
    // multiple of four would pass them, so the reader has to compare with width times height.
    std::string shortBytes = gidBytes().substr(0, 20);
    std::string longBytes = gidBytes() + "abcd";
    // The count must match exactly whichever way the tiles arrive: csv, plain base64, or after
    // inflating. Data that inflates to too much is refused as firmly as data that falls short. The
    // gzip stream labelled zlib must fail too, so the compression attribute decides the decoder
    // and the stream's own header does not override it.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"too few csv tiles", tmxWith("<data encoding=\"csv\">1,2,3</data>")},
        {"too many csv tiles", tmxWith("<data encoding=\"csv\">1,2,3,4,5,6,7</data>")},
        {"csv junk", tmxWith("<data encoding=\"csv\">1,2,x,4,5,6</data>")},
        {"short base64", tmxWith("<data encoding=\"base64\">" + testenc::base64(shortBytes) + "</data>")},
        {"zlib inflates long", tmxWith("<data encoding=\"base64\" compression=\"zlib\">" +
                                       testenc::base64(testenc::deflate(longBytes)) + "</data>")},
        {"zlib truncated", tmxWith("<data encoding=\"base64\" compression=\"zlib\">" +
                                   testenc::base64(testenc::deflate(gidBytes()).substr(0, 10)) + "</data>")},
        {"gzip named zlib", tmxWith("<data encoding=\"base64\" compression=\"zlib\">" +
                                    testenc::base64(testenc::deflate(gidBytes(), 31)) + "</data>")},
        {"bad base64", tmxWith("<data encoding=\"base64\">AAAA*AAA</data>")},
        {"zstd damaged", tmxWith("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>")},
        {"zstd inflates long", tmxWith("<data encoding=\"base64\" compression=\"zstd\">" +
                                       testenc::base64(testenc::zstd(longBytes)) + "</data>")},
        {"zstd short", tmxWith("<data encoding=\"base64\" compression=\"zstd\">" +
                               testenc::base64(testenc::zstd(shortBytes)) + "</data>")},
        {"unknown compression", tmxWith("<data encoding=\"base64\" compression=\"lz4\">AAAA</data>")},
        {"isometric",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>"},
        {"no size", "<map orientation=\"orthogonal\"/>"},
        {"huge layer", tmxWith("<data encoding=\"csv\">1</data>", " width=\"65536\" height=\"65536\"")},
        {"bad visibility", tmxWith("<data encoding=\"csv\">1,2,3,4,5,6</data>", " visible=\"maybe\"")},
        {"no data", tmxWith("")},
        {"not xml", "<map width=\"3\""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(parseTmx(c.xml, "bad.tmx")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.tmx"), std::string::npos) << c.name;
    }
}

TEST(ArmatureReader, JsonAndXmlReadOntoTheSameShape) {
    LogCapture log;
    // The JSON names the armature in an "armature" key and the XML in a name attribute on the
    // root, yet both must fill the same name field.
    const auto json = parseArmatureFile(R"({"armature": "Skill_22_Over", "width": 120, "height": 100,
        "anchorX": 0.5, "anchorY": 0.5, "movements": [
        {"name": "play", "loop": true, "fps": 12, "frames": ["Skill_22_Over_0_1.png", "Skill_22_Over_0_2.png"]}]})",
                                        "player/skill/Skill_22_Over/Skill_22_Over.ExportJson");
    ASSERT_TRUE(json) << log.joined();
    EXPECT_EQ(json->name, "Skill_22_Over");
    EXPECT_EQ(json->width, 120);
    EXPECT_EQ(json->height, 100);
    EXPECT_EQ(json->anchorY, 0.5f);
    ASSERT_EQ(json->movements.size(), 1u);
    EXPECT_TRUE(json->movements[0].loop);
    EXPECT_EQ(json->movements[0].frames.size(), 2u);

    const auto xml =
        parseArmatureFile(R"(<armature name="zb01" width="96" height="110" anchorX="0.5" anchorY="0">
        <movement name="stand" loop="1" fps="8"><frame name="zb01_0_1.png"/><frame name="zb01_0_2.png"/></movement>
        <movement name="walk" loop="1" fps="10"><frame name="zb01_1_1.png"/></movement>
        <movement name="attack" loop="0" fps="12"><frame name="zb01_4_1.png"/></movement>
        </armature>)",
                          "player/monster/zb01.xml");
    ASSERT_TRUE(xml) << log.joined();
    EXPECT_EQ(xml->name, "zb01");
    ASSERT_EQ(xml->movements.size(), 3u);
    EXPECT_EQ(xml->movements[0].name, "stand");
    EXPECT_EQ(xml->movements[0].fps, 8);
    // The XML spells loop as 1 or 0 where the JSON uses true and false. The attack movement shows
    // that "0" is read as false and not merely as present.
    EXPECT_FALSE(xml->movements[2].loop);
    EXPECT_EQ(xml->movements[1].frames, std::vector<std::string>{"zb01_1_1.png"});
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(ArmatureReader, MissingFieldsTakeDefaultsWithOneLine) {
    LogCapture log;
    // Nearly everything is left out here: the armature name, size, anchors, and the movement's
    // name, loop and fps. A movement with at least one frame is all the file offers, and that is
    // enough to succeed.
    const auto data = parseArmatureFile(R"({"movements": [{"frames": ["a.png"]}]})", "fx/boom.ExportJson");
    ASSERT_TRUE(data);
    // With no name in the file, the reader takes the file name without folder and extension:
    // fx/boom.ExportJson gives boom.
    EXPECT_EQ(data->name, "boom");
    // The default anchor is the middle of the bottom edge or its like on the other axis: 0.5
    // across and 0 for y, not the centre.
    EXPECT_EQ(data->anchorX, 0.5f);
    EXPECT_EQ(data->anchorY, 0.0f);
    EXPECT_EQ(data->movements[0].fps, 12);
    EXPECT_FALSE(data->movements[0].loop);
    // Several fields were missing, yet the file gets exactly one line, and that line points at the
    // place by its path, index included.
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("movements[0].fps"), std::string::npos);
}

TEST(ArmatureReader, RejectsDamageWithOneLine) {
    // Unlike missing numbers, missing frames have no default: an empty frame list, no movements at
    // all, frames that are not text, or a frame without a name all refuse the file. The same rules
    // are tried in JSON and in XML, next to a wrong root and cut text. File names repeat between
    // cases, so the failure messages print the text instead.
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"a.ExportJson", "{\"armature\": \"a\", \"movements\": [{\"name\": \"x\", \"frames\": []}]}"},
        {"a.ExportJson", "{\"armature\": \"a\"}"},
        {"a.ExportJson", "{\"armature\": \"a\", \"movements\": [{\"frames\": [1, 2]}]}"},
        {"a.ExportJson", "[1, 2, 3]"},
        {"a.ExportJson", "{\"armature\": "},
        {"a.xml", "<armature name=\"a\"><movement name=\"m\"/></armature>"},
        {"a.xml", "<armature name=\"a\"/>"},
        {"a.xml", "<skeleton/>"},
        {"a.xml", "<armature name=\"a\"><movement><frame/></movement></armature>"},
        {"a.bin", "{}"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(parseArmatureFile(c.text, c.file)) << c.text;
        ASSERT_EQ(log.lines.size(), 1u) << c.text << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << c.text;
    }
}

namespace {

// Two RGBA rows through the Sub and Paeth filters, to prove the unfiltering.
std::string rgbaScanlines() {
    // Each row starts with its filter byte, followed by two pixels of four bytes.
    std::string s;
    s += '\1'; // Sub: each byte adds the pixel to its left
    // The second pixel is stored as differences, so 01 01 01 00 added to 10 20 30 ff gives 11 21
    // 31 ff.
    s += std::string("\x10\x20\x30\xff\x01\x01\x01\x00", 8);
    s += '\4'; // Paeth over the first row
    // The first pixel has nothing to its left, so Paeth picks the one above: 10 20 30 ff plus 01
    // 02 03 00 is 11 22 33 ff. For the second, green has left 22, above 21 and upper left 20; the
    // estimate is 22 + 21 - 20 = 23, left is nearest, and the zero difference keeps 22. The whole
    // pixel repeats its left neighbour.
    s += std::string("\x01\x02\x03\x00\x00\x00\x00\x00", 8);
    return s;
}

} // namespace

TEST(ImageDecoder, PngDecodesAndReportsItsSize) {
    LogCapture log;
    // Colour type 6 is RGBA with 8 bits a channel, which the scanlines above are laid out for.
    const std::string file = testenc::png(2, 2, 6, rgbaScanlines());
    const auto info = readImageInfo(file, "a.png");
    ASSERT_TRUE(info) << log.joined();
    EXPECT_EQ(info->format, ImageFormat::Png);
    EXPECT_EQ(info->width, 2);
    EXPECT_EQ(info->height, 2);
    const auto image = decodeImage(file, "a.png");
    ASSERT_TRUE(image) << log.joined();
    const std::vector<std::uint8_t> expected = {0x10, 0x20, 0x30, 0xff, 0x11, 0x21, 0x31, 0xff,
                                                0x11, 0x22, 0x33, 0xff, 0x11, 0x22, 0x33, 0xff};
    EXPECT_EQ(image->rgba, expected);

    // A palette picture with a transparent entry.
    const std::string pal = testenc::png(2, 1, 3, std::string("\0\0\1", 3),
                                         std::string("\xff\0\0\0\0\xff", 6), std::string("\x80", 1));
    // The row is a zero filter byte and the indexes 0 and 1. Entry 0 is red with alpha 0x80. The
    // transparency list has just that one entry, so blue at index 1 falls back to full opacity.
    const auto paletted = decodeImage(pal, "p.png");
    ASSERT_TRUE(paletted) << log.joined();
    EXPECT_EQ(paletted->rgba, (std::vector<std::uint8_t>{255, 0, 0, 0x80, 0, 0, 255, 255}));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(ImageDecoder, PvrCczDecodesAndReportsItsSizeWithoutInflatingPixels) {
    LogCapture log;
    std::string rgba;
    // Counts from 0 to 23, so every byte differs and any swapped channel, pixel or row shows in
    // the comparison.
    for (int i = 0; i < 3 * 2 * 4; ++i)
        rgba += static_cast<char>(i);
    // The declared length is the 52-byte header plus 24 bytes of pixels, which must equal the true
    // payload size for decoding to pass.
    const std::string file = testenc::ccz(testenc::pvr(3, 2, rgba), 52 + 24);
    const auto info = readImageInfo(file, "zb01.pvr.ccz");
    ASSERT_TRUE(info) << log.joined();
    EXPECT_EQ(info->format, ImageFormat::PvrCcz);
    EXPECT_EQ(info->width, 3);
    EXPECT_EQ(info->height, 2);
    const auto image = decodeImage(file, "zb01.pvr.ccz");
    ASSERT_TRUE(image) << log.joined();
    EXPECT_EQ(std::string(image->rgba.begin(), image->rgba.end()), rgba);

    // The size is in the first bytes of the stream: a ccz cut after its header still reports it.
    EXPECT_TRUE(readImageInfo(file.substr(0, file.size() - 8), "cut.pvr.ccz"));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(ImageDecoder, RejectsDamageWithOneLine) {
    std::string rgba(16, 'x');
    const std::string good = testenc::ccz(testenc::pvr(2, 2, rgba), 68);
    std::string badCrc = testenc::png(2, 2, 6, rgbaScanlines());
    // The first chunk's 13 data bytes end at byte 28 and its checksum fills 29 to 32, so this
    // flips one bit of the checksum and leaves the picture data intact.
    badCrc[30] ^= 1;
    std::string otherType = good;
    // Byte 5 is the low half of the two-byte compression type that follows the four letters of the
    // ccz signature.
    otherType[5] = 1;
    // Each case isolates one check. A declared length of 70 disagrees with the real 68, while the
    // short-pixels case declares a truthful 64, so only the pixel count can give it away. The cut
    // ccz is refused here although readImageInfo accepts one, since decoding needs every pixel. A
    // 100000 x 100000 picture would need 40,000,000,000 bytes, more than 32 bits can count. Filter
    // 7 is outside PNG's 0 to 4, and index 5 points past a palette of one colour.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"unknown magic", "GIF89a....."},
        {"ccz length disagrees", testenc::ccz(testenc::pvr(2, 2, rgba), 70)},
        {"ccz short pixels", testenc::ccz(testenc::pvr(2, 2, rgba.substr(0, 12)), 64)},
        {"ccz other compression", otherType},
        {"ccz cut", good.substr(0, good.size() - 6)},
        {"ccz header only", good.substr(0, 16)},
        {"pvr other format", testenc::ccz(testenc::pvr(2, 2, rgba, 0x13), 68)},
        {"pvr huge", testenc::ccz(testenc::pvr(100000, 100000, rgba), 68)},
        {"png crc", badCrc},
        {"png cut", testenc::png(2, 2, 6, rgbaScanlines()).substr(0, 45)},
        {"png rows short", testenc::png(2, 3, 6, rgbaScanlines())},
        {"png bad filter", testenc::png(2, 1, 6, std::string("\x07", 1) + std::string(8, '\0'))},
        {"png index past palette",
         testenc::png(2, 1, 3, std::string("\0\0\5", 3), std::string("\xff\0\0", 3))},
        {"png palette missing", testenc::png(1, 1, 3, std::string("\0\0", 2))},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(decodeImage(c.bytes, "bad.img")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.img"), std::string::npos) << c.name;
    }
}

namespace {

// Takes ints so that values above 127 can be listed without narrowing errors, and keeps zero
// bytes, which a string literal without a length would lose.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// extraLength changes only the length the ccz header declares, never the payload. The default of 0
// tells the truth, and any other value makes a file that contradicts itself.
std::string pvr3Ccz(const testenc::Pvr3& header, std::string_view pixels, int extraLength = 0) {
    const std::string payload = testenc::pvr3(header, pixels);
    return testenc::ccz(payload, static_cast<std::uint32_t>(static_cast<int>(payload.size()) + extraLength));
}

} // namespace

// Two pixels per format: a colour, and a second one (transparent where the format has alpha).
TEST(ImageDecoder, PvrV3DecodesEveryCommonPixelFormatToRgba) {
    using Pixels = std::vector<std::uint8_t>;
    // Channels and bits pair up letter by letter, and 16-bit pixels are stored low byte first, so
    // 3F 12 is 0x123F. Narrow channels widen to the full range: 4-bit 1 becomes 17 and 15 becomes
    // 255, and 5-bit 16 becomes 132. A format without alpha yields 255. In the second RGBA5551
    // pixel, blue stays 255 although alpha is 0, so transparent colours are not cleared.
    const struct {
        const char* name;
        std::string channels;
        std::vector<std::uint8_t> bits;
        std::string pixels;
        Pixels rgba;
    } cases[] = {
        {"RGBA8888", "rgba", {8, 8, 8, 8}, bytes({10, 20, 30, 40, 1, 2, 3, 0}), {10, 20, 30, 40, 1, 2, 3, 0}},
        {"RGB888", "rgb", {8, 8, 8}, bytes({10, 20, 30, 7, 8, 9}), {10, 20, 30, 255, 7, 8, 9, 255}},
        // 0x123F: red 1, green 2, blue 3, alpha 15, red in the highest bits.
        {"RGBA4444", "rgba", {4, 4, 4, 4}, bytes({0x3F, 0x12, 0x00, 0x00}), {17, 34, 51, 255, 0, 0, 0, 0}},
        // 0xF821: red 31, green 0, blue 16, alpha 1.
        {"RGBA5551", "rgba", {5, 5, 5, 1}, bytes({0x21, 0xF8, 0x3E, 0x00}), {255, 0, 132, 255, 0, 0, 255, 0}},
        // 0x07FF: red 0, green 63, blue 31.
        {"RGB565", "rgb", {5, 6, 5}, bytes({0xFF, 0x07, 0x00, 0xF8}), {0, 255, 255, 255, 255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        testenc::Pvr3 header;
        // Height is left at the helper's default, which the check below expects to be 1.
        header.width = 2, header.channels = c.channels, header.bits = c.bits;
        const std::string file = pvr3Ccz(header, c.pixels);
        const auto info = readImageInfo(file, "sheet.pvr.ccz");
        ASSERT_TRUE(info) << log.joined();
        EXPECT_EQ(info->width, 2);
        EXPECT_EQ(info->height, 1);
        const auto image = decodeImage(file, "sheet.pvr.ccz");
        ASSERT_TRUE(image) << log.joined();
        EXPECT_EQ(image->rgba, c.rgba);
        EXPECT_TRUE(log.lines.empty()) << log.joined();
    }
}

TEST(ImageDecoder, PvrV3SkipsMetadataKeepsTheLargestLevelAndUndoesPremultipliedAlpha) {
    LogCapture log;
    testenc::Pvr3 header;
    header.width = 2, header.height = 2;
    // The stored colours are already multiplied by alpha, so the reader must divide it out again.
    header.flags = 2; // premultiplied
    header.mipmaps = 2;
    // These twelve bytes sit between the header and the pixels. A reader that ignored their length
    // would take them for the first three pixels.
    header.metadata = "PVR\x03" + std::string(8, '\x55'); // a block the reader has no use for
    // Level 0: half-transparent orange, clear, opaque white, a quarter-alpha grey; level 1: one pixel.
    const std::string pixels =
        bytes({128, 64, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255, 16, 16, 16, 64}) + bytes({9, 9, 9, 9});
    const auto image = decodeImage(pvr3Ccz(header, pixels), "sheet.pvr.ccz");
    ASSERT_TRUE(image) << log.joined();
    EXPECT_EQ(image->width, 2);
    // Undoing alpha rounds to the nearest value: 64 * 255 / 128 is 127.5 and becomes 128, and 16 *
    // 255 / 64 is 63.75 and becomes 64. The clear pixel stays at zero, where a plain division
    // would divide by zero. The 9s of the smaller level must not appear.
    EXPECT_EQ(image->rgba,
              (std::vector<std::uint8_t>{255, 128, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255, 64, 64, 64, 64}));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(ImageDecoder, PvrV3FormatsItCannotShowAreRefusedWithOneLine) {
    testenc::Pvr3 plain;
    const std::string pixel = bytes({1, 2, 3, 4});
    // Changes a copy, so plain stays untouched and each case differs from a good header in just
    // the fields its lambda sets.
    auto with = [&](auto change) {
        testenc::Pvr3 h = plain;
        change(h);
        return h;
    };
    std::string bigEndian = pvr3Ccz(plain, pixel);
    {
        // The same header written by a big-endian machine: its version word reads backwards.
        std::string payload = testenc::pvr3(plain, pixel);
        // Turns round the four version bytes alone. The remaining fields stay as they were, so the
        // refusal has to come from the version word.
        std::reverse(payload.begin(), payload.begin() + 4);
        bigEndian = testenc::ccz(payload, static_cast<std::uint32_t>(payload.size()));
    }
    const struct {
        const char* name;
        std::string file;
        // A piece of the expected message. All cases return nothing, so without it a file refused
        // for the wrong reason would still pass.
        const char* says;
    } cases[] = {
        {"PVRTC",
         pvr3Ccz(with([](auto& h) { h.channels = std::string("\x03\0\0\0", 4), h.bits = {}; }), pixel),
         "compressed pixel format 3"},
        {"BGRA8888", pvr3Ccz(with([](auto& h) { h.channels = "bgra"; }), pixel), "bgra8888 is not supported"},
        {"float channels", pvr3Ccz(with([](auto& h) { h.channelType = 12; }), pixel), "channel type 12"},
        {"big-endian", bigEndian, "big-endian"},
        {"pixels short of the size", pvr3Ccz(with([](auto& h) { h.width = 2; }), pixel), "disagrees"},
        {"ccz promises more", pvr3Ccz(plain, pixel, 4), "disagrees"},
        {"huge metadata", pvr3Ccz(with([](auto& h) { h.metadata = std::string((1 << 20) + 1, 'm'); }), pixel),
         "metadata"},
        {"huge picture", pvr3Ccz(with([](auto& h) { h.width = 100000; }), pixel), "out of range"},
    };
    // The wording also fixes the order of checks. The 100000 wide picture comes with only four
    // bytes of pixels, yet must be reported as out of range and not as a length that disagrees, so
    // the size is judged first. The oversized metadata is 1,048,577 bytes, one more than 1 << 20.
    // For PVRTC the channel letters are replaced by the number 3 with no bit counts, and the
    // message must repeat that number.
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(decodeImage(c.file, "bad.pvr.ccz")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.pvr.ccz"), std::string::npos) << c.name;
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << c.name << ": " << log.lines[0];
    }
}
