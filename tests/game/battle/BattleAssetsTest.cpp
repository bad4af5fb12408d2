// A battle's atlases come and go with it: played from the city through the line-up, the result
// and the door back, each kind of battle leaves the frame cache and the armatures as the city had
// them, its ground gone; the city's own ground survives a battle that names it.

#include "game/battle/BattleAssets.h"

#include <cstddef>
#include <string>

#include "BattleFixture.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/battle/over.h"
#include "game/battle/play.h"
#include "game/battle/team.h"
#include "game/data/AssetCatalogue.h"

namespace {

class BattleAssetsTest : public BattleFixture {
protected:
    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }
    static bool loaded(const std::string& plist) { return frames()->isSpriteFramesWithFileLoaded(plist); }

    // The line-up over the city with the first owned hero, confirmed: the door leads into the battle.
    play* intoBattle(int mode, int mapId) {
        p->playMode = mode;
        p->mapId = mapId;
        p->selectId = 6;
        lineUp(1);
        hub()->setEnable(false);
        control->changeModel(screen::kTeam, 0);
        advance(0.8);
        team* lineUp = control->getScreen<team>(screen::kTeam);
        if (lineUp == nullptr) return nullptr;
        lineUp->getOkItem()->activate();
        advance(6.0);
        return control->getScreen<play>(screen::kPlay);
    }
};

TEST_F(BattleAssetsTest, BackInTheCityEveryAtlasTheBattleAddedIsGone) {
    if (!loaded(catalogue::kCityAtlas)) GTEST_SKIP() << "no drawn assets beside the test program";
    struct Case {
        int mode, mapId;
    };
    // A stage battle, a ranking fight and a boss fight, each on its own ground.
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 6}}) {
        SCOPED_TRACE(c.mapId);
        ASSERT_NE(hub(), nullptr);
        const std::size_t cityFrames = frames()->frameCount();
        const std::size_t cityArmatures = engine::ArmatureDataManager::getInstance()->armatureCount();
        const std::string ground = catalogue::groundAtlas(c.mapId);
        EXPECT_FALSE(loaded(ground));

        play* battle = intoBattle(c.mode, c.mapId);
        ASSERT_NE(battle, nullptr);
        EXPECT_TRUE(loaded(ground));
        EXPECT_GT(frames()->frameCount(), cityFrames);
        battle->endGame(false);
        advance(2.0);
        over* result = control->getScreen<over>(screen::kOver);
        ASSERT_NE(result, nullptr);
        result->menuAgainCallback();
        advance(3.0);

        ASSERT_NE(hub(), nullptr);
        EXPECT_EQ(control->getCurrentModel(), screen::kCity);
        EXPECT_EQ(control->getScreen<play>(screen::kPlay), nullptr);
        EXPECT_FALSE(loaded(ground));
        EXPECT_EQ(frames()->frameCount(), cityFrames);
        EXPECT_EQ(engine::ArmatureDataManager::getInstance()->armatureCount(), cityArmatures);
        for (const char* atlas : catalogue::kRunAtlases)
            EXPECT_TRUE(loaded(atlas)) << atlas;
    }
}

TEST_F(BattleAssetsTest, TheCitysGroundOutlastsABattleOnIt) {
    if (!loaded(catalogue::kCityGroundAtlas)) GTEST_SKIP() << "no drawn assets beside the test program";
    const std::size_t cityFrames = frames()->frameCount();
    battle::addGroundAtlas(0);
    battle::removeGroundAtlas(0);
    EXPECT_TRUE(loaded(catalogue::kCityGroundAtlas));
    EXPECT_EQ(frames()->frameCount(), cityFrames);
    // A battle ground, added twice, goes with one removal.
    battle::addGroundAtlas(4, true);
    battle::addGroundAtlas(4);
    EXPECT_TRUE(loaded(catalogue::groundAtlas(4)));
    battle::removeGroundAtlas(4);
    EXPECT_FALSE(loaded(catalogue::groundAtlas(4)));
    EXPECT_EQ(frames()->frameCount(), cityFrames);
}

} // namespace
