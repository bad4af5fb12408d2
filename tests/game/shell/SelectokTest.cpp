// The slot screen: how the slots look, founding a sect, and loading a slot's records.

#include "game/shell/selectok.h"

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "tests/support/ScreensFixture.h"

#include <set>

namespace {

// A normal image that is no Sprite, or none at all, gives an empty string, so the caller's
// comparison fails with a readable message instead of crashing. The item itself must not be null.
std::string frameOf(engine::MenuItemSprite* item) {
    auto* image = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    return image != nullptr ? image->getFrameName() : std::string();
}

// The texts of the labels on a slot button, in child order.
std::vector<std::string> labelsOf(engine::Node* button) {
    // Children that are not labels, such as the sect's own sprite, are skipped. A label with empty
    // text still counts, so {""} means one blank label, not none.
    std::vector<std::string> texts;
    for (const auto& child : button->getChildren())
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get()))
            texts.push_back(label->getString());
    return texts;
}

// Counts the "a" rows directly under "at". A document without "at" gives 0, because pugixml lets a
// null node be iterated as an empty one.
int countRows(const pugi::xml_document& doc) {
    int n = 0;
    for (pugi::xml_node row : doc.child("at").children("a")) {
        (void)row;
        ++n;
    }
    return n;
}

} // namespace

class SelectokScreen : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        // sect() indexes this list unchecked, so a fatal failure here keeps the test bodies from
        // running against missing sects.
        ASSERT_EQ(player.monphaiList.size(), 3u);
    }
    // Slots count from 1 and the list from 0: sect(3) is monphaiList[2]. Slot 0 is not a valid
    // argument.
    MPObject& sect(int slot) { return *player.monphaiList[static_cast<std::size_t>(slot - 1)]; }
};

TEST_F(SelectokScreen, SlotsShowFoundedSectsWithLevelAndName) {
    sect(1).iscreate = true;
    sect(1).lv = 7;
    sect(1).name = "abc"; // three bytes: not named yet
    sect(2).iscreate = true;
    sect(2).lv = 12;
    // Four bytes is enough to be shown as it stands, while the three bytes above are replaced by
    // text 42.
    sect(2).name = "abcd";
    // Set beforehand so that the first check below proves that opening the screen clears it.
    player.slotLoaded = true;
    auto screen = open<selectok>(2);

    EXPECT_FALSE(player.slotLoaded);
    EXPECT_EQ(frameOf(screen->getSlotButton(1)), "btselect.png");
    EXPECT_EQ(labelsOf(screen->getSlotButton(1)), (std::vector<std::string>{control.getText(42), "Lv.7"}));
    EXPECT_EQ(labelsOf(screen->getSlotButton(2)), (std::vector<std::string>{"abcd", "Lv.12"}));
    EXPECT_EQ(frameOf(screen->getSlotButton(3)), "btselect_dis.png");
    // A slot never founded has a single blank label and no level line.
    EXPECT_EQ(labelsOf(screen->getSlotButton(3)), (std::vector<std::string>{""}));
    // The sect record is itself the sprite on its button, so its frame and its parent are checked
    // directly on the record.
    EXPECT_EQ(sect(1).getFrameName(), "mvherostand.png");
    EXPECT_EQ(sect(3).getFrameName(), "mvmonterstand.png");
    EXPECT_EQ(sect(3).getParent(), screen->getSlotButton(3));

    // The buttons grow in one after another.
    advance(0.3);
    // At 0.3 s the first button has finished growing and the third has not, which shows that they
    // are staggered.
    EXPECT_FLOAT_EQ(screen->getSlotButton(1)->getScale(), 1.f);
    EXPECT_LT(screen->getSlotButton(3)->getScale(), 1.f);

    // Leaving the screen leaves the sects in the player's list, off any button.
    screen->removeFromParentAndCleanup(true);
    // The test's own handle has to go before the release below, or the screen would stay alive and
    // keep its buttons.
    screen = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    EXPECT_EQ(sect(3).getParent(), nullptr);
}

TEST_F(SelectokScreen, FoundingDrawsTheTypeAndWritesTheStartingKit) {
    // The type is int(3 r) with 0 read as 3; these seeds give every type.
    std::set<int> draws;
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        seedRandom(seed);
        const int drawn = static_cast<int>(3.f * randomUnit());
        draws.insert(drawn);
        const int expected = drawn == 0 ? 3 : drawn;
        // Seeding again rewinds the generator, so foundSect draws the number just peeked at: a
        // draw of 0.5 gives int(1.5) = 1, and 0.1 gives 0, read as 3. This relies on the type
        // being the first number it draws.
        seedRandom(seed);
        MPObject& s = sect(2);
        // Leftovers from an earlier state: the money must be replaced by 200, while the name must
        // survive the founding.
        s.money = 5;
        s.name = "kept";
        selectok::foundSect(s);
        SCOPED_TRACE(seed);
        ASSERT_EQ(s.type, expected);
        EXPECT_TRUE(s.iscreate);
        EXPECT_EQ(s.lv, 1);
        EXPECT_EQ(s.exp, 0);
        EXPECT_EQ(s.money, 200);
        EXPECT_EQ(s.gold, 1000);
        EXPECT_EQ(s.lvplay, 1);
        EXPECT_EQ(s.name, "kept");

        pugi::xml_document heroes = saveDoc("\\xmltumarshero_2.xml");
        for (pugi::xml_node row : heroes.child("at").children("a")) {
            const int id = row.attribute("id").as_int();
            // The kit holds two heroes, three apart: type 2 gets heroes 2 and 5. The rest are
            // written with count -1, which the hero strip treats as not recruited.
            if (id == s.type || id == s.type + 3) {
                EXPECT_EQ(row.attribute("count").as_int(), 3) << id;
                EXPECT_EQ(row.attribute("lv").as_int(), 1) << id;
                EXPECT_EQ(row.attribute("status").as_int(), 0) << id;
            } else {
                EXPECT_EQ(row.attribute("count").as_int(), -1) << id;
            }
        }
    }
    // Proves that the seeds reached each draw, including the 0 that becomes 3. If the generator
    // changes, pick other seeds.
    EXPECT_EQ(draws, (std::set<int>{0, 1, 2}));
    pugi::xml_document items = saveDoc("\\xmltumarsitem_2.xml");
    for (pugi::xml_node row : items.child("at").children("a")) {
        const int id = row.attribute("id").as_int();
        EXPECT_EQ(row.attribute("count").as_int(), id == 1 ? 1 : id == 9 ? 2 : 0) << id;
    }
    pugi::xml_document map = saveDoc("\\xmltumarsmap_2.xml");
    // A missing or empty file would let the loop below pass without checking a row.
    EXPECT_GT(countRows(map), 6);
    for (pugi::xml_node row : map.child("at").children("a")) {
        const int id = row.attribute("id").as_int();
        // Plots 1 to 6 start at step 4, the step the screen walk harvests as ripe; later plots
        // start at step 1.
        EXPECT_EQ(row.attribute("step").as_int(), id <= 6 ? 4 : 1) << id;
        EXPECT_EQ(row.attribute("count").as_int(), 1) << id;
        EXPECT_EQ(row.attribute("time").as_uint(), 0u) << id;
        EXPECT_GE(row.attribute("hero").as_int(), 1) << id;
        EXPECT_LE(row.attribute("hero").as_int(), 5) << id;
    }
}

TEST_F(SelectokScreen, ChoosingAnEmptySlotFoundsItThenLoadsBehindTheMessage) {
    auto screen = open<selectok>(2);
    const std::string loadingText = control.getText(15);
    auto message = [&] {
        return screen->getChildByTag<engine::LabelBMFont>(selectok::kMessageTag)->getString();
    };

    // Founding happens inside this call: the checks up to the first advance see the sect and its
    // files with no time passed.
    screen->menuHero1Callback();
    EXPECT_FALSE(screen->isEnable());
    EXPECT_EQ(player.monphai, &sect(1));
    EXPECT_TRUE(sect(1).iscreate);
    EXPECT_TRUE(hasSave("\\xmltumarshero_1.xml"));
    EXPECT_EQ(message(), loadingText + ".");
    // A second tap while loading does nothing.
    screen->menuHero2Callback();
    EXPECT_EQ(player.monphai, &sect(1));

    // The load moves in half-second steps, and the extra 0.05 keeps each check clear of a
    // boundary: two dots by 0.55 s, three by 1.05, records by 1.55, the city by 2.05.
    advance(0.55);
    EXPECT_EQ(message(), loadingText + "..");
    advance(0.5);
    EXPECT_EQ(message(), loadingText + "...");
    EXPECT_TRUE(player.heroList.empty());
    advance(0.5);
    EXPECT_EQ(player.heroList.size(), 12u);
    EXPECT_EQ(player.itemList.size(), 24u);
    EXPECT_EQ(player.mapList.size(), 12u);
    // Filled lists do not yet mean a loaded slot: the flag and the screen change come one step
    // later.
    EXPECT_FALSE(player.slotLoaded);
    EXPECT_TRUE(control.calls.empty());

    advance(0.5);
    EXPECT_TRUE(player.slotLoaded);
    EXPECT_EQ(player.selectId, 1);
    EXPECT_EQ(player.mapId, 1);
    EXPECT_EQ(player.playMode, 1);
    // The order matters: the next screen is requested before the slot screen is removed.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"changeModel 3 0", "removeModel 2 0 1"}));

    // The records are exactly the kit just written.
    const int type = sect(1).type;
    // The type was drawn at random, so the expected heroes follow from the sect as founded.
    for (const auto& hero : player.heroList)
        EXPECT_EQ(hero->count, hero->id == type || hero->id == type + 3 ? 3 : -1) << hero->id;
    // Indexes 0 and 8 are the kit's items 1 and 9.
    EXPECT_EQ(player.itemList[0]->count, 1);
    EXPECT_EQ(player.itemList[8]->count, 2);
    for (const auto& plot : player.mapList)
        EXPECT_EQ(plot->step, plot->id <= 6 ? 4 : 1);
}

TEST_F(SelectokScreen, ChoosingAnotherSlotLaterLeavesNothingOfTheFirst) {
    auto first = open<selectok>(2);
    first->menuHero1Callback();
    advance(2.05);
    ASSERT_TRUE(player.slotLoaded);
    player.heroList[0]->lv = 33;
    // Holding the old record keeps its address in use, so a new record cannot land there and
    // confuse the comparison below.
    const engine::RefPtr<HeroObject> old = player.heroList[0];
    first->removeFromParentAndCleanup(true);
    first = nullptr;

    // Back on the slot screen (after the menu) the second slot is founded and loaded.
    auto second = open<selectok>(2);
    EXPECT_FALSE(player.slotLoaded);
    second->menuHero2Callback();
    advance(2.05);
    EXPECT_EQ(player.monphai, &sect(2));
    ASSERT_EQ(player.heroList.size(), 12u);
    for (const auto& hero : player.heroList) {
        EXPECT_NE(hero, old);
        EXPECT_NE(hero->lv, 33);
        EXPECT_EQ(hero->count, hero->id == sect(2).type || hero->id == sect(2).type + 3 ? 3 : -1) << hero->id;
    }
}

TEST_F(SelectokScreen, AFoundedSlotWhoseFilesWereLostStartsFromTheTemplates) {
    sect(3).iscreate = true;
    sect(3).type = 2;
    auto screen = open<selectok>(2);
    screen->menuHero3Callback();
    advance(2.05);
    EXPECT_EQ(sect(3).type, 2); // not founded again
    EXPECT_EQ(player.heroList.size(), 12u);
    // Founding was skipped, yet the slot has its three files again after the load.
    EXPECT_TRUE(hasSave("\\xmltumarshero_3.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsitem_3.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsmap_3.xml"));
}

TEST_F(SelectokScreen, CloseAndBackKeyReturnToTheMenuOnlyWhileEnabled) {
    auto screen = open<selectok>(2);
    screen->setEnable(false);
    screen->keyBackClicked();
    EXPECT_TRUE(control.calls.empty());
    screen->setEnable(true);
    screen->keyBackClicked();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"changeModel 1 0", "removeModel 2 0 1"}));
    // Two presses but one click: the press on the disabled screen is silent too.
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
}

// The sect file lost slot 2's row (it reads "not founded") while the slot's own files are whole:
// the slot is offered as damaged, and founding there keeps the old files beside the new ones.
TEST_F(SelectokScreen, ASlotWithFilesButNoFoundedSectIsDamagedAndFoundingKeepsThem) {
    const std::string heroes = "<at><a id=\"1\" lv=\"31\" count=\"3\"/></at>";
    // The backslash is part of the file name, not a separator; the search below expects filename()
    // to begin with it.
    std::ofstream(saves_ + "\\xmltumarshero_2.xml", std::ios::binary) << heroes;
    auto screen = open<selectok>(2);
    EXPECT_EQ(frameOf(screen->getSlotButton(2)), "btselect_dis.png");
    // A damaged slot shares the picture of an empty one but has two labels, text 94 and a blank,
    // where slot 3 has one.
    EXPECT_EQ(labelsOf(screen->getSlotButton(2)), (std::vector<std::string>{control.getText(94), ""}));
    EXPECT_EQ(labelsOf(screen->getSlotButton(3)), (std::vector<std::string>{""}));

    screen->menuHero2Callback();
    EXPECT_TRUE(sect(2).iscreate);
    // The ending after ".old-" is not fixed, so the copy is found by its prefix; rfind at position
    // 0 is a starts-with test.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(saves_))
        if (entry.path().filename().string().rfind("\\xmltumarshero_2.xml.old-", 0) == 0)
            kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), heroes);
    EXPECT_NE(save("\\xmltumarssb.xml").find("iscreate=\"true\""), std::string::npos);
}

TEST_F(SelectokScreen, WhenNothingCanBeFoundedThePlayerIsToldAndStaysOnTheSlots) {
    // The file must go first, since a directory cannot be created over it. A directory of that
    // name then makes opening it for writing fail.
    std::filesystem::remove(saves_ + "\\xmltumarssb.xml");
    std::filesystem::create_directories(saves_ + "\\xmltumarssb.xml"); // cannot be written
    auto screen = open<selectok>(2);
    screen->menuHero1Callback();
    EXPECT_FALSE(sect(1).iscreate);
    EXPECT_EQ(player.monphai, nullptr);
    EXPECT_TRUE(control.called("openDialog"));
    EXPECT_EQ(screen->getChildByTag(selectok::kMaskTag), nullptr);
    // Longer than the 2.05 s a whole load takes, so a load started by mistake would have shown
    // itself.
    advance(3.0);
    EXPECT_FALSE(control.called("changeModel 3 0")); // no city for a sect that is not there
    EXPECT_FALSE(hasSave("\\xmltumarshero_1.xml"));
}
