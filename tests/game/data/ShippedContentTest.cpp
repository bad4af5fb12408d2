// The shipped content files read through the game's own readers: each has the root the game looks
// for, and its rows carry ids 1, 2, 3... in order, so list element id - 1 is the record with that id.

#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"

#include "tests/support/DataFixture.h"

namespace {

class ShippedContentTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({std::string(SECT_SOURCE_DIR) + "/assets"});
    }

    template <class T>
    static void expectIdsInOrder(const std::vector<engine::RefPtr<T>>& records, std::size_t atLeast) {
        ASSERT_GE(records.size(), atLeast);
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(static_cast<std::size_t>(records[i]->id), i + 1);
    }
};

TEST_F(ShippedContentTest, EveryFileReadsWithIdsInRowOrder) {
    EXPECT_GE(GameFiles::readTexts(GameFiles::loadContent(GameFiles::kTextFile)).size(),
              43u); // text 42 is used
    auto sects = GameFiles::readMonphai(GameFiles::loadContent(GameFiles::kSectFile));
    EXPECT_EQ(sects.size(), 3u);
    expectIdsInOrder(sects, 3);
    for (const auto& sect : sects)
        EXPECT_FALSE(sect->iscreate);
    // The starting kit needs heroes up to 3 + 3 and item 9; plots 1-6 start ripe.
    expectIdsInOrder(GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile)), 6);
    expectIdsInOrder(GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile)), 9);
    expectIdsInOrder(GameFiles::readMap(GameFiles::loadContent(GameFiles::kMapFile)), 6);
    expectIdsInOrder(GameFiles::readLevels(GameFiles::loadContent(GameFiles::kLevelFile)), 1);
    expectIdsInOrder(GameFiles::readApps(GameFiles::loadContent(GameFiles::kWinFile)), 1);
    expectIdsInOrder(GameFiles::readApps(GameFiles::loadContent(GameFiles::kVipFile)), 1);
    for (const char* top : {GameFiles::kRivalFile, GameFiles::kNeighbourFile}) {
        pugi::xml_document doc = GameFiles::loadContent(top);
        EXPECT_NE(GameFiles::rows(doc, GameFiles::kTopRoot).begin(),
                  GameFiles::rows(doc, GameFiles::kTopRoot).end())
            << top;
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

} // namespace
