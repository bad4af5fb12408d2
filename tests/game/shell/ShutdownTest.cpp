// Leaving the game: the slot in play is saved, and nothing is written before a slot was chosen.

#include "tests/support/ShellFixture.h"

#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"

#include <pugixml.hpp>

#include <fstream>

namespace {

// Plays a whole session from startGame to shutDown and compares the save files on disk. The player
// is filled by hand instead of through the slot screen, so a test decides exactly what is in
// memory when the game ends.
class ShutdownTest : public ShellFixture {
protected:
    void putSave(const std::string& name, const std::string& xml) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the game starts. An existing file is replaced.
        std::ofstream(saves_ + name, std::ios::binary) << xml;
    }
    // Attribute `attr` of the first row of save `name`.
    std::string firstRow(const std::string& name, const char* root, const char* attr) {
        // A missing file, row or attribute gives an empty string, because pugixml answers with
        // empty nodes; the comparison then fails without a crash. The result is copied into a
        // string before the document goes away.
        pugi::xml_document doc;
        doc.load_file((saves_ + name).c_str());
        return doc.child(root).child("a").attribute(attr).value();
    }
};

TEST_F(ShutdownTest, BeforeAnySlotWasChosenNothingIsWritten) {
    GameControl* control = startGame();
    // A changed setting alone must not lead to a write while no slot is loaded.
    control->getPlayer()->soundOn = true;
    shutDown();
    EXPECT_TRUE(savedFiles().empty());
    // The audio engine is shut down last.
    ASSERT_FALSE(audio().calls().empty());
    EXPECT_EQ(audio().calls().back().name, "end");
}

TEST_F(ShutdownTest, WithASlotLoadedSectHeroesItemsAndMapAreSaved) {
    // The files start with values that differ from those set in memory below, for example gold 5
    // against 4321, so each check can pass only if shutting down rewrote that file.
    putSave("\\xmltumarssb.xml",
            R"(<atsb><a id="1" gold="5" name="old"/><a id="2" gold="6"/><a id="3"/></atsb>)");
    putSave("\\xmltumarshero_1.xml", R"(<at><a id="1" lv="1"/></at>)");
    putSave("\\xmltumarsitem_1.xml", R"(<at><a id="1" count="0"/></at>)");
    putSave("\\xmltumarsmap_1.xml", R"(<at><a id="1" hero="0"/></at>)");

    GameControl* control = startGame();
    PlayerClass* player = control->getPlayer();
    engine::RefPtr<MPObject> sect = MPObject::create();
    sect->id = 1;
    sect->gold = 4321;
    sect->name = "Sect";
    player->monphaiList.push_back(sect);
    // monphai is a plain pointer to an object that the list and sect keep alive.
    player->monphai = sect.get();
    engine::RefPtr<HeroObject> hero = HeroObject::create();
    hero->id = 1;
    hero->lv = 9;
    player->heroList.push_back(hero);
    engine::RefPtr<ItemObject> item = ItemObject::create();
    item->id = 1;
    item->count = 3;
    player->itemList.push_back(item);
    engine::RefPtr<MapPObject> plot = MapPObject::create();
    plot->id = 1;
    plot->hero = 2;
    player->mapList.push_back(plot);
    // The flag marks the lists as a loaded slot; the test above leaves it alone and finds no
    // files.
    player->slotLoaded = true;

    shutDown();
    EXPECT_EQ(firstRow("\\xmltumarssb.xml", "atsb", "gold"), "4321");
    EXPECT_EQ(firstRow("\\xmltumarshero_1.xml", "at", "lv"), "9");
    EXPECT_EQ(firstRow("\\xmltumarsitem_1.xml", "at", "count"), "3");
    EXPECT_EQ(firstRow("\\xmltumarsmap_1.xml", "at", "hero"), "2");
}

} // namespace
