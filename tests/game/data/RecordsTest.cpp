// Records, the player state and the save operations that write records into the slot's files.

#include "game/data/AppObject.h"
#include "game/data/GameClass.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroControl.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapObject.h"
#include "game/data/MapPObject.h"
#include "game/data/MonterObject.h"
#include "game/data/PlayerClass.h"

#include "tests/support/DataFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Records are built in memory or read from small XML texts put in place as save files, and their
// fields are then compared with the expected values. The save tests follow one path: put a file,
// read it into records, change them, save, and read the file again, so a value counts as saved
// only if it survives the round trip. The slot is chosen by player.monphai, a raw pointer to a
// record that player.monphaiList owns. It has to be set before a load or save, and the list has to
// keep that record while it is in use.
TEST(RecordsTest, AFreshRecordIsAllZeroes) {
    auto sect = MPObject::create();
    ASSERT_TRUE(sect);
    // One sum stands for fourteen fields, so a failure shows that some default is not zero but not
    // which one.
    EXPECT_EQ(sect->lc + sect->type + sect->id + sect->lv + sect->exp + sect->vip + sect->rank + sect->win +
                  sect->lost + sect->countopen + sect->countbuy + sect->lvplay + sect->money + sect->gold,
              0);
    EXPECT_EQ(sect->timetop + sect->timeboss + sect->timeturbin, 0u);
    EXPECT_FALSE(sect->iscreate);
    EXPECT_TRUE(sect->name.empty());

    auto hero = HeroObject::create();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->id + hero->lv + hero->count + hero->status + hero->it1 + hero->km4 + hero->hp +
                  hero->expGained,
              0);
    EXPECT_TRUE(hero->name.empty() && hero->aname.empty());
    EXPECT_FALSE(hero->attacking || hero->walking);
    EXPECT_EQ(hero->body, nullptr);
    EXPECT_FALSE(hero->overlaySprite);

    auto item = ItemObject::create();
    EXPECT_EQ(item->id + item->count + item->priceom + item->upc4, 0);
    EXPECT_EQ(item->lv, 0u);
    auto plot = MapPObject::create();
    EXPECT_EQ(plot->id + plot->hero + plot->step + plot->count + plot->tipTimer, 0);
    EXPECT_EQ(plot->time, 0u);
    auto level = LevelObject::create();
    EXPECT_EQ(level->id + level->lvr + level->star1 + level->star4, 0);
    EXPECT_FALSE(level->isopen);
    auto entry = AppObject::create();
    EXPECT_EQ(entry->id, 0u);
    EXPECT_EQ(entry->price + entry->upc1 + entry->gold, 0);
    EXPECT_FALSE(entry->isget);
    EXPECT_TRUE(entry->name.empty() && entry->text.empty());
    auto monster = MonterObject::create();
    EXPECT_EQ(monster->kind + monster->attack + monster->maxHp + monster->attackDelay + monster->hp, 0);
    EXPECT_EQ(MapObject::create()->kind, 0);
    auto card = HeroControl::create();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->state, 0);
    EXPECT_EQ(card->heroRecord, nullptr);
}

// The lambdas let one loop call setPro on six record types, while the results are read back
// through their common Sprite base.
TEST(RecordsTest, SetProPlacesEachRecordByItsAnchor) {
    struct Case {
        const char* what;
        engine::RefPtr<engine::Sprite> sprite;
        std::function<void()> setPro;
        engine::Vec2 anchor;
    };
    // The lambdas in the table capture these by reference, so the records have to stay in scope
    // until the loop has run.
    auto hero = HeroObject::create();
    auto item = ItemObject::create();
    auto entry = AppObject::create();
    auto marker = MapObject::create();
    auto sect = MPObject::create();
    auto level = LevelObject::create();
    // The same point (30, 40) is where a corner of the hero, item and entry goes, but where the
    // centre of the marker, sect and level goes. A changed anchor would shift the picture although
    // its position still reads 30, 40.
    const Case cases[] = {
        {"hero", hero, [&] { hero->setPro("mvherostand.png", 30, 40); }, {0.f, 0.f}},
        {"item", item, [&] { item->setPro("mvherostand.png", 30, 40); }, {0.f, 0.f}},
        {"entry", entry, [&] { entry->setPro("mvherostand.png", 30, 40); }, {0.f, 0.f}},
        {"marker", marker, [&] { marker->setPro("mvherostand.png", 30, 40); }, {0.5f, 0.5f}},
        {"sect", sect, [&] { sect->setPro("mvherostand.png", 30, 40); }, {0.5f, 0.5f}},
        {"level", level, [&] { level->setPro("mvherostand.png", 30, 40); }, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setPro();
        EXPECT_FLOAT_EQ(c.sprite->getPosition().x, 30.f);
        EXPECT_FLOAT_EQ(c.sprite->getPosition().y, 40.f);
        EXPECT_FLOAT_EQ(c.sprite->getAnchorPoint().x, c.anchor.x);
        EXPECT_FLOAT_EQ(c.sprite->getAnchorPoint().y, c.anchor.y);
    }
}

// The test's own reference keeps the bar alive after the hero is gone, so its parent can still be
// asked for. The hero's only reference ends with the inner block, and the bar must then answer
// null instead of pointing at a destroyed parent.
TEST(RecordsTest, DestroyingAUnitTakesItsChildrenWithIt) {
    engine::RefPtr<engine::Sprite> bar = engine::Sprite::create();
    {
        auto hero = HeroObject::create();
        hero->addChild(bar);
        EXPECT_EQ(bar->getParent(), hero.get());
    }
    EXPECT_EQ(bar->getParent(), nullptr);
}

TEST(RecordsTest, AHeroCardTakesItsTagPicturesPlaceAndCallback) {
    auto card = HeroControl::create();
    int pressed = 0;
    // The first 3 comes back as the tag, and the closing 95 and 3 as the position. The callback
    // captures the counter by reference, so the count can be read right after activate().
    card->setPro(
        3, "mvitem.png", "mvitem.png", [&](engine::Ref*) { ++pressed; }, 95, 3);
    EXPECT_EQ(card->getTag(), 3);
    EXPECT_FLOAT_EQ(card->getPosition().x, 95.f);
    EXPECT_FLOAT_EQ(card->getPosition().y, 3.f);
    ASSERT_NE(card->getNormalImage(), nullptr);
    ASSERT_NE(card->getSelectedImage(), nullptr);
    // setPro is given only a normal and a selected picture, so the disabled one stays null.
    EXPECT_EQ(card->getDisabledImage(), nullptr);
    card->activate();
    EXPECT_EQ(pressed, 1);
}

// --- PlayerClass -----------------------------------------------------------------------------------

TEST(PlayerClassTest, StartsEmptyWithSoundOn) {
    PlayerClass player;
    EXPECT_TRUE(player.monphaiList.empty() && player.heroList.empty() && player.textList.empty());
    EXPECT_EQ(player.monphai, nullptr);
    EXPECT_TRUE(player.soundOn);
    EXPECT_FALSE(player.slotLoaded || player.showAds || player.lastWin);
    EXPECT_EQ(
        player.selectId + player.mapId + player.playMode + player.bonusTime + player.stars + player.score, 0);
}

TEST(PlayerClassTest, LookupsAnswerTheRecordWithTheIdOrNothing) {
    PlayerClass player;
    for (int id : {1, 2, 3}) {
        auto hero = HeroObject::create();
        hero->id = id;
        player.heroList.push_back(hero);
    }
    // The pointers are compared, so the lookup has to answer the very record in the list and not a
    // copy with the same id.
    EXPECT_EQ(player.findHero(2), player.heroList[1].get());
    // These are the ids just below and above the stored range 1 to 3, a negative one and a far
    // one. Each has to give null, so callers must check the answer before using it.
    for (int id : {0, -1, 4, 1000})
        EXPECT_EQ(player.findHero(id), nullptr) << id;
    EXPECT_EQ(player.findItem(1), nullptr);
    EXPECT_EQ(player.findMapP(1), nullptr);
    EXPECT_EQ(player.findMonphai(1), nullptr);

    // A list that is not in id order still answers the right record.
    std::swap(player.heroList[0], player.heroList[2]);
    // The order is now 3, 2, 1. A lookup that took element id - 1 would answer record 3 for id 1,
    // so the ids themselves have to be compared.
    EXPECT_EQ(player.findHero(1)->id, 1);
    EXPECT_EQ(player.findHero(3)->id, 3);
}

// The cases from stage 1 up fit groups of four stages per row and a cycle of five maps. For stage
// 7, 6 / 4 + 1 gives row 2, 6 % 4 + 1 gives slot 3 and 6 % 5 + 1 gives map 2. Stage 0 is no stage
// and gives 0 for all three.
TEST(PlayerClassTest, StagesMapToLevelRowsStarSlotsAndMaps) {
    struct Case {
        int stage, row, slot, map;
    };
    for (const Case c : {Case{1, 1, 1, 1}, Case{4, 1, 4, 4}, Case{5, 2, 1, 5}, Case{7, 2, 3, 2},
                         Case{8, 2, 4, 3}, Case{11, 3, 3, 1}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(PlayerClass::levelRowOf(c.stage), c.row);
        EXPECT_EQ(PlayerClass::starSlotOf(c.stage), c.slot);
        EXPECT_EQ(PlayerClass::stageMapOf(c.stage), c.map);
    }
}

// Texts are indexed from 0, so 1 answers the second entry. Three lookups miss, but the repeated 2
// adds no second line, and the lookup that succeeds adds none.
TEST(PlayerClassTest, AnUnknownTextIsEmptyAndLoggedOnce) {
    LogCapture log(engine::LogLevel::Info);
    PlayerClass player;
    player.textList = {"zero", "one"};
    EXPECT_EQ(player.getText(1), "one");
    EXPECT_EQ(player.getText(2), "");
    EXPECT_EQ(player.getText(2), "");
    EXPECT_EQ(player.getText(-5), "");
    log.restore();
    EXPECT_EQ(log.lines.size(), 2u); // once for 2, once for -5
}

TEST(PlayerClassTest, ClearingTheSlotTakesItsRecordsOffTheScreen) {
    PlayerClass player;
    auto cell = engine::Sprite::create();
    auto hero = HeroObject::create();
    cell->addChild(hero);
    player.heroList.push_back(hero);
    player.itemList.push_back(ItemObject::create());
    player.clearSlotRecords();
    EXPECT_TRUE(player.heroList.empty() && player.itemList.empty() && player.mapList.empty());
    // The local reference and the cell are both still alive here, so emptying the list alone would
    // leave the hero under its parent. Clearing has to detach it as well.
    EXPECT_EQ(hero->getParent(), nullptr);
}

// --- Save operations with records ------------------------------------------------------------------

const char* kSects = R"(<atsb>
	<a id="1" type="1" name="Alpha" lv="4" exp="10" vip="0" rank="0" win="3" lost="1" countopen="0" countbuy="0" iscreate="1" lvplay="5" money="200" gold="1000" timetop="0" timeboss="0" timeturbin="0" lc="7" motto="keep me" />
	<a id="2" type="0" name="" lv="0" exp="0" vip="0" rank="0" win="0" lost="0" countopen="0" countbuy="0" iscreate="0" lvplay="0" money="0" gold="0" timetop="0" timeboss="0" timeturbin="0" lc="0" />
	<a id="3" type="0" name="Shadow" lv="9" iscreate="0" />
</atsb>
)";

// Row 2 has a count of -1, which has to survive a save. Row 3 leaves out the price, it, upc and km
// attributes, so short rows have to be readable too. The text serves both as a slot's save and as
// the template for new slots.
const char* kHeroes = R"(<at>
	<a id="1" lc="1" aname="hero1" name="One" type="1" lv="1" exp="0" count="3" star="0" status="1" price="10" priceom="0" priceog="0" it1="0" it2="0" it3="0" upc1="10" upc2="100" upc3="60" upc4="80" km1="0" km2="0" km3="0" km4="0" />
	<a id="2" lc="2" aname="hero2" name="Two" type="2" lv="5" exp="40" count="-1" star="1" status="0" price="20" priceom="5" priceog="500" it1="0" it2="0" it3="0" upc1="20" upc2="200" upc3="50" upc4="90" km1="1" km2="0" km3="0" km4="0" />
	<a id="3" lc="3" aname="hero3" name="Three" type="3" lv="2" exp="7" count="2" star="0" status="2" />
</at>
)";

class SaveRecordsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        putSave(GameFiles::kSectSave, kSects);
        player.monphaiList = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
        // This guards the index below: a fatal failure in SetUp also keeps the test body from
        // running.
        ASSERT_EQ(player.monphaiList.size(), 3u);
        // Element 1 holds id 2, so the slot files these tests use end in _2.xml.
        player.monphai = player.monphaiList[1].get(); // slot 2
    }
    PlayerClass player;
};

TEST_F(SaveRecordsTest, TheSectRowOfTheSlotGetsEveryValue) {
    // A reference, so the edits below go straight into the record that saveMonphai reads through
    // player.monphai.
    MPObject& sect = *player.monphai;
    sect.name = "Tân Môn";
    sect.lost = 5;
    sect.iscreate = true;
    // This is above 2147483647, so it comes back unchanged only if no step of writing or reading
    // squeezes it into a signed 32-bit number.
    sect.timeboss = 4000000000u;
    sect.gold = 1234;
    ASSERT_TRUE(GameFiles::saveMonphai(player));

    auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
    ASSERT_EQ(sects.size(), 3u);
    EXPECT_EQ(sects[1]->lost, 5);
    EXPECT_EQ(sects[1]->name, "Tân Môn");
    EXPECT_TRUE(sects[1]->iscreate);
    EXPECT_EQ(sects[1]->timeboss, 4000000000u);
    EXPECT_EQ(sects[1]->gold, 1234);
    // The other slots and unknown attributes are kept.
    EXPECT_EQ(sects[0]->name, "Alpha");
    EXPECT_EQ(sects[2]->name, "Shadow");
    EXPECT_EQ(sects[2]->lv, 9);
    // The raw text is searched because the records read back cannot show an attribute the game
    // does not know.
    EXPECT_NE(save(GameFiles::kSectSave).find("motto=\"keep me\""), std::string::npos);
}

TEST_F(SaveRecordsTest, HeroRowsTakeTheFirstRecordWithTheirIdOthersKeepTheirValues) {
    putSave("\\xmltumarshero_2.xml", kHeroes);
    auto heroes = GameFiles::readHeroes(GameFiles::loadSave("\\xmltumarshero_2.xml"));
    ASSERT_EQ(heroes.size(), 3u);
    heroes[0]->lv = 8;
    heroes[0]->km3 = 2;
    heroes[0]->it2 = 4;
    auto twin = HeroObject::create(); // a second record with id 1 is never used
    twin->id = 1;
    twin->lv = 99;
    // The list is as long as the file but holds ids 1, 1 and 3. Saving by position would put the
    // twin's level 99 into row 2, while matching by id leaves that row at level 5.
    std::vector<engine::RefPtr<HeroObject>> list{heroes[0], twin, heroes[2]};
    // Zero is a value to write like any other: row 3 has to go from 2 to 0, not keep its old count
    // as if nothing had been set. The list shares its records with heroes, so this changes
    // heroes[2] too.
    list[2]->count = 0;
    ASSERT_TRUE(GameFiles::saveHero(player, list));

    auto back = GameFiles::readHeroes(GameFiles::loadSave("\\xmltumarshero_2.xml"));
    EXPECT_EQ(back[0]->lv, 8);
    EXPECT_EQ(back[0]->km3, 2);
    EXPECT_EQ(back[0]->it2, 4);
    EXPECT_EQ(back[1]->lv, 5); // no record for id 2
    EXPECT_EQ(back[1]->count, -1);
    EXPECT_EQ(back[2]->count, 0);
    EXPECT_EQ(back[2]->aname, "hero3");
}

TEST_F(SaveRecordsTest, ItemsAndPlotsAreWrittenBack) {
    // Row 2 has no lv attribute. The level 3 given to it below can only be read back if saving
    // adds attributes that the row lacks.
    putSave("\\xmltumarsitem_2.xml",
            "<at><a id=\"1\" count=\"1\" lv=\"0\" /><a id=\"2\" count=\"4\" /></at>");
    auto items = GameFiles::readItems(GameFiles::loadSave("\\xmltumarsitem_2.xml"));
    items[1]->count = 6;
    items[1]->lv = 3;
    ASSERT_TRUE(GameFiles::saveItem(player, items));
    auto itemsBack = GameFiles::readItems(GameFiles::loadSave("\\xmltumarsitem_2.xml"));
    EXPECT_EQ(itemsBack[1]->count, 6);
    EXPECT_EQ(itemsBack[1]->lv, 3u);

    // Row "id" takes element id - 1; a row beyond the list keeps its values.
    putSave("\\xmltumarsmap_2.xml", "<at><a id=\"1\" hero=\"3.71\" step=\"1\" count=\"1\" time=\"0\" /><a "
                                    "id=\"2\" hero=\"2\" step=\"3\" /></at>");
    auto plots = GameFiles::readMap(GameFiles::loadSave("\\xmltumarsmap_2.xml"));
    ASSERT_EQ(plots.size(), 2u);
    // The fraction is cut off, not rounded: 3.71 gives 3, and the value is still 3 after the save.
    EXPECT_EQ(plots[0]->hero, 3);
    plots[0]->step = 4;
    plots[0]->time = 1700000000u;
    // This record is changed and then dropped from the list, so its 1 must not reach the file. Row
    // 2 still has step 3 afterwards.
    plots[1]->step = 1;
    plots.pop_back();
    ASSERT_TRUE(GameFiles::saveMap(player, plots));
    auto plotsBack = GameFiles::readMap(GameFiles::loadSave("\\xmltumarsmap_2.xml"));
    EXPECT_EQ(plotsBack[0]->step, 4);
    EXPECT_EQ(plotsBack[0]->time, 1700000000u);
    EXPECT_EQ(plotsBack[0]->hero, 3);
    EXPECT_EQ(plotsBack[1]->step, 3);
}

// With no sect selected there is no slot number to pick a file by, so each of these saves has to
// answer false. The sect file is compared as text to show that not a byte of it changed.
TEST_F(SaveRecordsTest, NothingIsSavedWithoutASlotInPlay) {
    player.monphai = nullptr;
    const std::string before = save(GameFiles::kSectSave);
    EXPECT_FALSE(GameFiles::saveMonphai(player));
    EXPECT_FALSE(GameFiles::saveHero(player, {}));
    EXPECT_FALSE(GameFiles::saveVip(player, 1));
    EXPECT_EQ(save(GameFiles::kSectSave), before);
}

TEST_F(SaveRecordsTest, TheSlotFilesOfThePlayerAreUsed) {
    putSave("\\xmltumarslv_2.xml", "<atlv><a id=\"1\" star1=\"0\" /></atlv>");
    putSave("\\xmltumarsvip_2.xml", "<at><a id=\"1\" isget=\"0\" /></at>");
    putSave("\\xmltumarswin_2.xml", "<at><a id=\"1\" isget=\"0\" /></at>");
    // The last argument, 2, ends up as star1 of row 1, replacing the 0 put there above.
    ASSERT_TRUE(GameFiles::saveLevels(player, 1, 2));
    ASSERT_TRUE(GameFiles::saveVip(player, 1));
    ASSERT_TRUE(GameFiles::saveWin(player, 1));
    EXPECT_EQ(GameFiles::readLevels(GameFiles::loadSave("\\xmltumarslv_2.xml"))[0]->star1, 2);
    // The packs start with isget="0", so reading true shows that the save reached this slot's own
    // file.
    EXPECT_TRUE(GameFiles::readApps(GameFiles::loadSave("\\xmltumarsvip_2.xml"))[0]->isget);
    EXPECT_TRUE(GameFiles::readApps(GameFiles::loadSave("\\xmltumarswin_2.xml"))[0]->isget);
}

TEST_F(SaveRecordsTest, LoadingASlotReplacesThePreviousSlotsRecords) {
    putContent(GameFiles::kHeroFile, kHeroes);
    putContent(GameFiles::kItemFile, "<at><a id=\"1\" count=\"0\" /></at>");
    putContent(GameFiles::kMapFile, "<at><a id=\"1\" hero=\"0\" /><a id=\"2\" hero=\"0\" /></at>");
    // Only slot 1 gets a hero save of its own. Its single row has to win over the three-row
    // template, while slot 2 has no file yet and has to start from that template.
    putSave("\\xmltumarshero_1.xml", "<at><a id=\"1\" name=\"Slot one\" /></at>");

    player.monphai = player.monphaiList[0].get();
    ASSERT_TRUE(GameFiles::loadSlot(player));
    ASSERT_EQ(player.heroList.size(), 1u);
    EXPECT_EQ(player.heroList[0]->name, "Slot one");

    // The pointer has to move before loadSlot, which takes the slot from it.
    player.monphai = player.monphaiList[1].get();
    ASSERT_TRUE(GameFiles::loadSlot(player));
    // Three and not four: the hero loaded for slot 1 has to be gone before slot 2's rows are
    // added.
    ASSERT_EQ(player.heroList.size(), 3u);
    EXPECT_EQ(player.heroList[0]->name, "One");
    EXPECT_EQ(player.mapList.size(), 2u);
    // The slot's files now exist, made from the templates.
    EXPECT_TRUE(hasSave("\\xmltumarshero_2.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsitem_2.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsmap_2.xml"));
}

} // namespace
