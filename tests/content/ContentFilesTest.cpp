// The ten content files: names, roots, ids and attributes as the game reads them, and the
// game rules that the rows have to keep.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using content::Document;
using content::loadDocument;
using content::rowsOf;

// Checks the shipped XML content against the shape and the rules that the game expects of it. A
// table of file shapes drives one parameterized test of encoding, root name, row count, id
// sequence and attribute names; the tests after it open single files and check values such as text
// lengths, prices, stage button positions and empty starting state. Each test loads its files into
// Documents of its own, so the tests share only the constant table and can run in any order. Rows
// are pugixml handles into a Document, which has to stay alive while they are read.
struct FileShape {
    const char* name;
    const char* root;
    // A value of -1 leaves the number open, as for the map file; the test still asks for at least
    // one row.
    int rows;
    int firstId; // ids run firstId, firstId + 1, ... in row order; -1: the file has no ids
    std::vector<const char*> attributes; // every row carries each of these
};

// Test listings and failures name the file, not the bytes of the struct.
void PrintTo(const FileShape& shape, std::ostream* out) {
    *out << shape.name;
}

// The table is a function-local static, built on the first call, so test registration can ask for
// it without depending on the order in which globals are initialized.
const std::vector<FileShape>& fileShapes() {
    // Entries are positional: file, root, row count, first id, attributes. The five rows of
    // xmltumarstopmi.xml start at 100 and so have to carry ids 100 to 104, while the text file has
    // no id attribute and its rows are known by position alone.
    static const std::vector<FileShape> shapes = {
        {"xmltumarstext.xml", "at", 97, -1, {"name"}},
        {"xmltumarshero.xml", "at", 12, 1, {"id",      "lc",    "aname", "name",   "type",  "lv",
                                            "exp",     "count", "star",  "status", "price", "priceom",
                                            "priceog", "it1",   "it2",   "it3",    "upc1",  "upc2",
                                            "upc3",    "upc4",  "km1",   "km2",    "km3",   "km4"}},
        {"xmltumarsitem.xml",
         "at",
         24,
         1,
         {"id", "lc", "name", "type", "count", "lv", "priceom", "priceog", "upc1", "upc2", "upc3", "upc4"}},
        {"xmltumarsmap.xml", "at", -1, 1, {"id", "type", "hero", "step", "count", "time"}},
        {"xmltumarslv.xml",
         "atlv",
         16,
         1,
         {"id", "type", "name", "lvr", "isopen", "star1", "star2", "star3", "star4", "__x", "__y"}},
        {"xmltumarswin.xml",
         "at",
         8,
         1,
         {"id", "name", "text", "upc1", "upc2", "upc3", "upc4", "gold", "isget"}},
        {"xmltumarsvip.xml",
         "at",
         5,
         1,
         {"id", "name", "price", "upc1", "upc2", "upc3", "upc4", "gold", "isget"}},
        {"xmltumarssb.xml",
         "atsb",
         3,
         1,
         {"id", "type", "name", "lv", "exp", "vip", "rank", "win", "lost", "countopen", "countbuy",
          "iscreate", "lvplay", "money", "gold", "lc", "timetop", "timeboss", "timeturbin"}},
        {"xmltumarstra.xml",
         "attop",
         30,
         1,
         {"id", "name", "type", "lv", "exp", "win", "lost", "play", "date"}},
        {"xmltumarstopmi.xml", "attop", 5, 100, {"id", "name", "type", "lv", "exp", "win", "lost"}},
    };
    return shapes;
}

// Holds no state of its own: the parameter says which file to look at, and the test body loads it.
class ContentFileShape : public ::testing::TestWithParam<FileShape> {};

// Runs once per table entry. ASSERT stops the run where later checks would have nothing to work on
// (no bytes, failed parse, no root, no rows), while EXPECT carries on, so a single run reports
// every faulty row of a file.
TEST_P(ContentFileShape, ParsesWithItsRootIdsAndAttributes) {
    const FileShape& shape = GetParam();
    const std::string bytes = content::readBytes(shape.name);
    // readBytes gives an empty string for an unreadable file, so a file of zero length fails here
    // as well.
    ASSERT_FALSE(bytes.empty()) << shape.name << " is missing";
    EXPECT_TRUE(content::isValidUtf8(bytes)) << shape.name << " is not valid UTF-8";
    // compare returns 0 only when the first three bytes are exactly the mark; a shorter file
    // simply compares as different. Encoding is checked on the raw bytes because pugixml accepts a
    // byte-order mark and does not validate UTF-8, so a successful parse would not show either
    // problem.
    EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << shape.name << " starts with a byte-order mark";

    Document d;
    ASSERT_TRUE(loadDocument(shape.name, d)) << shape.name << ": " << d.result.description();
    // child() finds the root by name wherever it stands at the top level; the comparison with
    // document_element(), which is the first element, then shows that nothing precedes it.
    const pugi::xml_node root = d.doc.child(shape.root);
    ASSERT_TRUE(root) << shape.name << " has no root \"" << shape.root << "\"";
    EXPECT_EQ(d.doc.document_element(), root) << shape.name << " has another element before its root";

    const auto rows = rowsOf(root);
    if (shape.rows >= 0) {
        EXPECT_EQ(static_cast<int>(rows.size()), shape.rows) << shape.name;
    }
    // For the map file, whose count is open, this is the only check on size. Without it a file
    // with no rows would run through the loop below without a single check.
    ASSERT_FALSE(rows.empty()) << shape.name;
    for (size_t i = 0; i < rows.size(); ++i) {
        // An attribute handle is true when the attribute exists, even if its value is empty. The
        // later tests rely on this, because as_int() and as_string() turn a missing attribute into
        // 0 or an empty text.
        for (const char* attr : shape.attributes)
            EXPECT_TRUE(rows[i].attribute(attr)) << shape.name << " row " << i << " lacks \"" << attr << "\"";
        if (shape.firstId >= 0) {
            // Ids follow row order without gaps: with firstId 100, row index 4 has to be id 104. A
            // missing or non-numeric id reads as 0 and fails too, since the first ids in use are 1
            // and 100.
            EXPECT_EQ(rows[i].attribute("id").as_int(), shape.firstId + static_cast<int>(i))
                << shape.name << " row " << i;
        }
        // Rows hold attributes only; children would be lost on no reader but confuse every writer.
        EXPECT_FALSE(rows[i].first_child()) << shape.name << " row " << i << " has children";
    }
}

INSTANTIATE_TEST_SUITE_P(AllContentFiles, ContentFileShape, ::testing::ValuesIn(fileShapes()),
                         [](const ::testing::TestParamInfo<FileShape>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // generated test name, so the name is cut at its first dot:
                             // xmltumarslv.xml becomes xmltumarslv. What remains has to be unique
                             // among the files.
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

// Texts longer than the record buffers would be cut by the game; keep every shipped text inside.
TEST(ContentTexts, FitTheRecordBuffers) {
    struct Field {
        const char* file;
        const char* root;
        const char* attr;
        // Size in bytes including the terminating zero, so the longest text that fits has buffer -
        // 1 bytes.
        size_t buffer;
    };
    // Lengths are counted in UTF-8 bytes, not letters: an accented letter takes two or more. A
    // hero name of 34 bytes passes against 35, one of 35 bytes fails because no room is left for
    // the terminator.
    const Field fields[] = {
        {"xmltumarshero.xml", "at", "name", 35},     {"xmltumarshero.xml", "at", "aname", 35},
        {"xmltumarsitem.xml", "at", "name", 30},     {"xmltumarslv.xml", "atlv", "name", 25},
        {"xmltumarswin.xml", "at", "name", 40},      {"xmltumarswin.xml", "at", "text", 100},
        {"xmltumarsvip.xml", "at", "name", 40},      {"xmltumarssb.xml", "atsb", "name", 30},
        {"xmltumarstopmi.xml", "attop", "name", 30}, {"xmltumarstra.xml", "attop", "name", 30},
    };
    for (const Field& f : fields) {
        Document d;
        ASSERT_TRUE(loadDocument(f.file, d)) << f.file;
        for (const auto& row : rowsOf(d.doc.child(f.root)))
            EXPECT_LT(std::strlen(row.attribute(f.attr).as_string()), f.buffer)
                << f.file << " id " << row.attribute("id").as_int() << " " << f.attr;
    }
}

TEST(ContentTexts, EveryUsedIdIsWorded) {
    // Rows that no screen asks for; every other id 0..96 is a caption, title or message.
    const std::set<int> spare = {13, 20, 32, 33, 34, 66, 67};
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarstext.xml", d));
    const auto rows = rowsOf(d.doc.child("at"));
    // The loop below indexes rows[0] to rows[96], so a wrong count has to stop the test here. The
    // index is the text id, which means that adding or removing a row in the middle shifts the
    // meaning of every text after it.
    ASSERT_EQ(rows.size(), 97u);
    for (int id = 0; id < 97; ++id) {
        const std::string text = rows[id].attribute("name").as_string();
        // Spare rows may be empty, but the two character checks below hold for them as well.
        if (!spare.count(id)) {
            EXPECT_FALSE(text.empty()) << "text " << id << " is empty";
        }
        // Several screens hand texts to printf-style formatting; a stray '%' would eat an argument.
        EXPECT_EQ(text.find('%'), std::string::npos) << "text " << id << ": " << text;
        // pugixml's default options turn a raw line break inside an attribute into a space, so a
        // newline reaches this check only when the file spells it as a character reference.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "text " << id << " spans lines";
    }
}

TEST(ContentHeroes, KeepTheArmaturesElementsAndBattleRanges) {
    // Both tables are in file order: entry i belongs to hero id i + 1. A row that is moved or
    // inserted in the file needs the same change in both.
    const char* anames[] = {"zhouyu1",     "tieuphong1", "luuly1",   "vanlong1",   "hanbang1", "thanhtruc1",
                            "hoangthach1", "hoalien1",   "bachvan1", "thienkiem1", "longnu1",  "maton1"};
    const int elements[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 4, 1};
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarshero.xml", d));
    const auto rows = rowsOf(d.doc.child("at"));
    // Also keeps the index into the two twelve-entry tables within range.
    ASSERT_EQ(rows.size(), 12u);
    std::set<int> seenElements;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& h = rows[i];
        const int id = static_cast<int>(i) + 1;
        EXPECT_STREQ(h.attribute("aname").as_string(), anames[i]) << "hero " << id;
        EXPECT_EQ(h.attribute("type").as_int(), elements[i]) << "hero " << id;
        // Collected over all rows for the comparison after the loop.
        seenElements.insert(h.attribute("type").as_int());
        EXPECT_FALSE(std::string(h.attribute("name").as_string()).empty()) << "hero " << id;
        // Nobody is recruited in the template; founding a sect hands out the starters.
        EXPECT_EQ(h.attribute("count").as_int(), -1) << "hero " << id;
        EXPECT_EQ(h.attribute("lv").as_int(), 1) << "hero " << id;
        EXPECT_EQ(h.attribute("exp").as_int(), 0) << "hero " << id;
        EXPECT_EQ(h.attribute("status").as_int(), 0) << "hero " << id;
        for (const char* a : {"it1", "it2", "it3", "km1", "km2", "km3", "km4"})
            EXPECT_EQ(h.attribute(a).as_int(), 0) << "hero " << id << " " << a;
        // The battle clamps these; values outside would silently change on the field.
        EXPECT_GE(h.attribute("upc3").as_int(), 30) << "hero " << id;
        EXPECT_LE(h.attribute("upc3").as_int(), 120) << "hero " << id;
        EXPECT_GE(h.attribute("upc4").as_int(), 50) << "hero " << id;
        EXPECT_LE(h.attribute("upc4").as_int(), 220) << "hero " << id;
        EXPECT_GT(h.attribute("upc1").as_int(), 0) << "hero " << id;
        EXPECT_GT(h.attribute("upc2").as_int(), 0) << "hero " << id;
        EXPECT_GT(h.attribute("lc").as_int(), 0) << "hero " << id;
        EXPECT_GE(h.attribute("star").as_int(), 1) << "hero " << id;
        EXPECT_LE(h.attribute("star").as_int(), 5) << "hero " << id;
        // The split goes by id alone: 1 to 9 are ordinary, 10 to 12 legendary. A hero moved across
        // that line has to change its prices too, because the second group must have a priceog of
        // exactly 0.
        if (id <= 9) {
            // Ordinary heroes buy their lives with gold on the hero screen and are summoned for gold.
            EXPECT_GT(h.attribute("price").as_int(), 0) << "hero " << id;
            EXPECT_GT(h.attribute("priceog").as_int(), 0) << "hero " << id;
        } else {
            // The legendary ones come for money alone.
            EXPECT_GT(h.attribute("priceom").as_int(), 0) << "hero " << id;
            EXPECT_EQ(h.attribute("priceog").as_int(), 0) << "hero " << id;
        }
    }
    // Set equality works both ways: each of the five elements occurs at least once among the
    // twelve heroes, and no other value occurs.
    EXPECT_EQ(seenElements, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(ContentItems, EightOfEachSlotWithQualityAndPrices) {
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarsitem.xml", d));
    const auto rows = rowsOf(d.doc.child("at"));
    ASSERT_EQ(rows.size(), 24u);
    int moneyOnly = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& it = rows[i];
        const int id = static_cast<int>(i) + 1;
        // Items lie in three blocks of eight, and integer division gives the slot: indexes 0 to 7
        // are type 1, 8 to 15 type 2, 16 to 23 type 3. Index 15, for example, gives 15 / 8 + 1 =
        // 2.
        EXPECT_EQ(it.attribute("type").as_int(), static_cast<int>(i) / 8 + 1) << "item " << id;
        EXPECT_GE(it.attribute("lv").as_int(), 1) << "item " << id;
        EXPECT_LE(it.attribute("lv").as_int(), 5) << "item " << id;
        EXPECT_EQ(it.attribute("count").as_int(), 0) << "item " << id;
        EXPECT_GT(it.attribute("lc").as_int(), 0) << "item " << id;
        // Selling pays the gold price, so every item has one; a money price makes it money-only.
        EXPECT_GT(it.attribute("priceog").as_int(), 0) << "item " << id;
        if (it.attribute("priceom").as_int() >= 1) ++moneyOnly;
        // Each bonus is checked on its own as well as in the sum, since a negative one could hide
        // behind a larger positive one. Three of the four may be 0 as long as the item gives
        // something.
        int bonus = 0;
        for (const char* a : {"upc1", "upc2", "upc3", "upc4"}) {
            EXPECT_GE(it.attribute(a).as_int(), 0) << "item " << id << " " << a;
            bonus += it.attribute(a).as_int();
        }
        EXPECT_GT(bonus, 0) << "item " << id << " does nothing";
    }
    // At least three items have to be money-only and at least one must not be, so neither kind
    // disappears from the list.
    EXPECT_GE(moneyOnly, 3);
    EXPECT_LT(moneyOnly, 24);
    // The starting kit: item 1 is a weapon sold for gold, item 9 an armour sold for gold.
    EXPECT_EQ(rows[0].attribute("type").as_int(), 1);
    // A priceom of 0 is what keeps an item out of the money-only count above, so this kit can be
    // had for gold.
    EXPECT_EQ(rows[0].attribute("priceom").as_int(), 0);
    EXPECT_EQ(rows[8].attribute("type").as_int(), 2);
    EXPECT_EQ(rows[8].attribute("priceom").as_int(), 0);
}

TEST(ContentStages, ButtonsFollowAPathOnThePanel) {
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarslv.xml", d));
    const auto rows = rowsOf(d.doc.child("atlv"));
    ASSERT_EQ(rows.size(), 16u);
    struct P {
        int x, y;
    };
    // Positions are gathered first, because the overlap and distance checks after the loop need
    // pairs of buttons.
    std::vector<P> buttons;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        EXPECT_GE(r.attribute("type").as_int(), 1);
        EXPECT_FALSE(std::string(r.attribute("name").as_string()).empty()) << "stage " << i + 1;
        for (const char* a : {"star1", "star2", "star3", "star4"})
            EXPECT_EQ(r.attribute(a).as_int(), 0);
        // The stage map draws the button at (__x, 500 - __y) on the 800 x 480 panel.
        const P p{r.attribute("__x").as_int(), 500 - r.attribute("__y").as_int()};
        // Limits are in panel coordinates. As y is 500 - __y, the range 100 to 410 allows __y from
        // 90 to 400 in the file, and a larger __y there means a smaller y here.
        EXPECT_GE(p.x, 70) << "stage " << i + 1;
        EXPECT_LE(p.x, 730) << "stage " << i + 1;
        EXPECT_GE(p.y, 100) << "stage " << i + 1; // the chapter stars sit along the bottom edge
        EXPECT_LE(p.y, 410) << "stage " << i + 1;
        // Clear of the close button at (760, 440).
        EXPECT_FALSE(p.x > 640 && p.y > 360) << "stage " << i + 1 << " covers the close button";
        buttons.push_back(p);
    }
    // The first stage has to be open in the template, or there would be no stage to begin with;
    // the isopen of the others is not checked here.
    EXPECT_TRUE(rows[0].attribute("isopen").as_bool());
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a button with itself: 16
        // stages make 120 pairs.
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            // A stage button is about 124 x 112 points (its number sits at (62, 56)).
            const int dx = std::abs(buttons[i].x - buttons[j].x), dy = std::abs(buttons[i].y - buttons[j].y);
            // Being far enough apart along one axis is enough. Offsets of (130, 0) pass because of
            // the width, while (100, 100) overlaps although both values are large.
            EXPECT_TRUE(dx >= 124 || dy >= 112) << "stages " << i + 1 << " and " << j + 1 << " overlap";
        }
        // Each stage leads to the next one nearby, so the buttons read as one road.
        if (i + 1 < buttons.size()) {
            // Squared distances avoid a square root: an offset of (120, 160) gives 14400 + 25600 =
            // 40000, just within 200 * 200. Together with the overlap rule this leaves a band for
            // each next button, neither too close nor too far. The last stage has no successor and
            // is skipped.
            const int dx = buttons[i].x - buttons[i + 1].x, dy = buttons[i].y - buttons[i + 1].y;
            EXPECT_LE(dx * dx + dy * dy, 200 * 200) << "stage " << i + 1 << " is far from the next";
        }
    }
}

TEST(ContentAchievements, RewardsAreRealAndUnclaimed) {
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarswin.xml", d));
    for (const auto& a : rowsOf(d.doc.child("at"))) {
        const int id = a.attribute("id").as_int();
        EXPECT_FALSE(a.attribute("isget").as_bool()) << "achievement " << id;
        EXPECT_FALSE(std::string(a.attribute("name").as_string()).empty()) << "achievement " << id;
        EXPECT_FALSE(std::string(a.attribute("text").as_string()).empty()) << "achievement " << id;
        // "gold" is the id of the reward item; claiming adds one to itemList[gold - 1].
        EXPECT_GE(a.attribute("gold").as_int(), 1) << "achievement " << id;
        // The upper limit is the number of item rows that the item test demands, so the two have
        // to change together. A gold of 24 reaches itemList[23], the last entry.
        EXPECT_LE(a.attribute("gold").as_int(), 24) << "achievement " << id;
        // One of the two bonuses may be 0, provided that their sum is above it.
        EXPECT_GT(a.attribute("upc1").as_int() + a.attribute("upc2").as_int(), 0) << "achievement " << id;
    }
}

TEST(ContentVipPacks, RiseInPriceAndBonusAndNeverStopATree) {
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarsvip.xml", d));
    const auto rows = rowsOf(d.doc.child("at"));
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& p = rows[i];
        EXPECT_FALSE(p.attribute("isget").as_bool()) << "pack " << i + 1;
        EXPECT_GT(p.attribute("price").as_int(), 0) << "pack " << i + 1;
        for (const char* a : {"upc1", "upc2", "upc3", "upc4", "gold"})
            EXPECT_GT(p.attribute(a).as_int(), 0);
        // A growing stage lasts 30 + kind - growTimeCut seconds; the quickest tree is kind 1.
        EXPECT_GT(30 + 1 - p.attribute("upc4").as_int(), 0) << "pack " << i + 1;
        // The first pack has no predecessor. Comparing each later one with its neighbour is enough
        // to order all five, and equal values fail because the rise has to be strict.
        if (i > 0) {
            const auto& q = rows[i - 1];
            EXPECT_GT(p.attribute("price").as_int(), q.attribute("price").as_int()) << "pack " << i + 1;
            for (const char* a : {"upc1", "upc2", "upc3", "upc4", "gold"})
                EXPECT_GT(p.attribute(a).as_int(), q.attribute(a).as_int()) << "pack " << i + 1 << " " << a;
        }
    }
}

TEST(ContentSharedFiles, StartEmptyAndUndrawn) {
    Document sb;
    ASSERT_TRUE(loadDocument("xmltumarssb.xml", sb));
    for (const auto& s : rowsOf(sb.doc.child("atsb"))) {
        EXPECT_FALSE(s.attribute("iscreate").as_bool()) << "slot " << s.attribute("id").as_int();
        // A name of 3 bytes or less shows the default sect name.
        EXPECT_LE(std::strlen(s.attribute("name").as_string()), 3u);
    }
    // The rival list may hold names, but type and level have to be 0 in every shipped row.
    Document tra;
    ASSERT_TRUE(loadDocument("xmltumarstra.xml", tra));
    for (const auto& r : rowsOf(tra.doc.child("attop"))) {
        EXPECT_EQ(r.attribute("type").as_int(), 0) << "rival " << r.attribute("id").as_int();
        EXPECT_EQ(r.attribute("lv").as_int(), 0) << "rival " << r.attribute("id").as_int();
    }
    Document mi;
    ASSERT_TRUE(loadDocument("xmltumarstopmi.xml", mi));
    // Only type is held to 0 here; the levels of these rows are left open.
    for (const auto& r : rowsOf(mi.doc.child("attop")))
        EXPECT_EQ(r.attribute("type").as_int(), 0);
}

// The number of plots is left open, as in the shape table; whatever rows there are have to be
// without a hero and without a running time.
TEST(ContentMapTemplate, PlotsStartEmpty) {
    Document d;
    ASSERT_TRUE(loadDocument("xmltumarsmap.xml", d));
    for (const auto& r : rowsOf(d.doc.child("at"))) {
        EXPECT_EQ(r.attribute("hero").as_int(), 0) << "plot " << r.attribute("id").as_int();
        // The time is read as unsigned, so the comparison uses 0u to keep both sides of the same
        // type.
        EXPECT_EQ(r.attribute("time").as_uint(), 0u) << "plot " << r.attribute("id").as_int();
    }
}

} // namespace
