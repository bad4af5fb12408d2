// The battle screen as the controller opens it over the city's place: the map, a card per line-up
// hero with the first living one highlighted, the display and the clock, the monsters' arrival, the
// pause menu that freezes the clock, and leaving early through the door.

#include "game/battle/play.h"

#include <string>

#include "BattleFixture.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/battle/MapClass.h"
#include "game/data/GameClass.h"
#include "game/data/HeroControl.h"

class PlayTest : public BattleFixture {
protected:
    // As the line-up's door steps leave it: the battle atlas loaded, the city gone, the battle up.
    play* openBattle(int selectId = 1, int mode = 0, int mapId = 1) {
        p->selectId = selectId;
        p->playMode = mode;
        p->mapId = mapId;
        atlas = "map/mapplay" + std::to_string(mapId) + ".plist";
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        control->removeModel(screen::kCity, true, false);
        control->changeModel(screen::kPlay, 0);
        return battle();
    }
    play* battle() const { return control->getScreen<play>(screen::kPlay); }
    std::string labelText(int tag) const {
        auto* label = battle()->getChildByTag<engine::LabelBMFont>(tag);
        return label != nullptr ? label->getString() : "(none)";
    }
    engine::MenuItem* item(int menuTag, int itemTag) const {
        engine::Node* menu = battle()->getChildByTag(menuTag);
        return menu != nullptr ? menu->getChildByTag<engine::MenuItem>(itemTag) : nullptr;
    }
    HeroControl* card(std::size_t i) const {
        const auto& cards = battle()->getGame()->controlList;
        return i < cards.size() ? cards[i].get() : nullptr;
    }
    // A hero unit standing for roster hero `id`, as the fight keeps them.
    void onField(int id) {
        auto unit = HeroObject::create();
        unit->id = id;
        battle()->getGame()->heroUnits.push_back(unit);
    }

    std::string atlas;
};

TEST_F(PlayTest, TheBattleShowsACardPerLineUpHeroAndAFullClock) {
    lineUp(2);
    p->battleExp = 77;
    p->score = 12;
    play* b = openBattle(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kPlay);
    EXPECT_EQ(b->getMap()->background->getChildren().empty(), false);
    EXPECT_EQ(b->getMap()->dynamicPoints.empty(), false);

    ASSERT_EQ(b->getGame()->controlList.size(), 2u);
    const std::vector<HeroObject*> heroes = owned();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HeroControl* c = card(i);
        EXPECT_EQ(c->heroRecord, heroes[i]);
        EXPECT_EQ(c->getTag(), static_cast<int>(i));
        EXPECT_EQ(c->getPosition(), engine::Vec2(15.f + 80.f * static_cast<float>(i), 3.f));
        EXPECT_EQ(c->label->getString(), std::to_string(heroes[i]->count));
        EXPECT_EQ(c->icon->getFrameName(), "heroicon" + std::to_string(heroes[i]->id) + ".png");
    }
    // The first card with lives is the highlighted one: its disabled picture shows.
    EXPECT_FALSE(card(0)->isEnabled());
    EXPECT_TRUE(card(1)->isEnabled());
    EXPECT_EQ(b->getGame()->selectedControl, card(0));

    EXPECT_EQ(labelText(play::kClockLabelTag), "03:00");
    EXPECT_EQ(labelText(play::kGoldLabelTag), "0");
    EXPECT_EQ(labelText(play::kScoreLabelTag), "0");
    EXPECT_EQ(p->stars, 1);
    EXPECT_EQ(p->battleExp, 0);
    EXPECT_EQ(p->battleGold, 0);
    EXPECT_NE(item(play::kPauseMenuTag, play::kPauseItemTag), nullptr);
    EXPECT_NE(item(play::kPauseMenuTag, play::kSecondPauseItemTag), nullptr);

    // Touches wait for the monsters, which come 1.2 s later; then the clock runs.
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_FALSE(b->hasBegun());
    advance(1.25);
    EXPECT_TRUE(b->hasBegun());
    EXPECT_TRUE(b->isTouchEnabled());
    advance(3.0);
    EXPECT_EQ(labelText(play::kClockLabelTag), "02:57");
}

TEST_F(PlayTest, TheClockCarriesTheVipBonus) {
    lineUp(1);
    p->bonusTime = 75;
    openBattle();
    EXPECT_EQ(labelText(play::kClockLabelTag), "04:15");
    EXPECT_EQ(battle()->getGame()->timeLeft, 255);
}

TEST_F(PlayTest, AHeroWithoutLivesIsNotHighlighted) {
    lineUp(2);
    owned()[0]->count = 0;
    owned()[1]->count = 2;
    openBattle();
    EXPECT_TRUE(card(0)->isEnabled());
    EXPECT_FALSE(card(1)->isEnabled());
    // Tapping the card without lives changes nothing but the click.
    battle()->menuHeroCallback(card(0));
    EXPECT_TRUE(card(0)->isEnabled());
    EXPECT_EQ(battle()->getGame()->selectedControl, card(1));
}

TEST_F(PlayTest, PausingFreezesTheClockAndContinuingRunsItOn) {
    lineUp(2);
    openBattle();
    advance(1.25 + 5.0);
    EXPECT_EQ(labelText(play::kClockLabelTag), "02:55");
    item(play::kPauseMenuTag, play::kPauseItemTag)->activate();
    EXPECT_TRUE(battle()->isPaused());
    EXPECT_FALSE(battle()->isTouchEnabled());
    EXPECT_NE(battle()->getChildByTag(play::kPauseMaskTag), nullptr);
    EXPECT_FALSE(battle()->getChildByTag<engine::Menu>(play::kPauseMenuTag)->isEnabled());
    EXPECT_FALSE(battle()->getChildByTag<engine::Menu>(play::kCardMenuTag)->isEnabled());
    auto* cont = dynamic_cast<engine::MenuItemSprite*>(item(play::kPauseButtonsTag, play::kContItemTag));
    ASSERT_NE(cont, nullptr);
    advance(20.0);
    EXPECT_EQ(labelText(play::kClockLabelTag), "02:55");

    cont->activate();
    EXPECT_FALSE(battle()->isPaused());
    EXPECT_EQ(battle()->getChildByTag(play::kPauseMaskTag), nullptr);
    EXPECT_EQ(battle()->getChildByTag(play::kPauseButtonsTag), nullptr);
    EXPECT_TRUE(battle()->getChildByTag<engine::Menu>(play::kPauseMenuTag)->isEnabled());
    EXPECT_TRUE(battle()->isTouchEnabled());
    advance(2.0);
    EXPECT_EQ(labelText(play::kClockLabelTag), "02:53");
}

TEST_F(PlayTest, ThePauseMenuCarriesItsThreeCaptions) {
    lineUp(1);
    openBattle();
    advance(1.25);
    // The back key opens the pause menu while the fight runs.
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    ASSERT_TRUE(battle()->isPaused());
    const int tags[] = {play::kContItemTag, play::kMoreItemTag, play::kLeaveItemTag};
    // Without a Java side the middle button only saves, and its caption says so ("Lưu").
    const int texts[] = {29, 48, 30};
    for (int i = 0; i < 3; ++i) {
        engine::MenuItem* button = item(play::kPauseButtonsTag, tags[i]);
        ASSERT_NE(button, nullptr);
        engine::LabelBMFont* caption = nullptr;
        for (const auto& child : button->getChildren())
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), p->getText(texts[i]));
    }
}

TEST_F(PlayTest, APauseBeforeTheMonstersComeStillBringsThemAfterContinuing) {
    lineUp(1);
    openBattle();
    advance(0.5);
    item(play::kPauseMenuTag, play::kPauseItemTag)->activate();
    advance(5.0);
    EXPECT_FALSE(battle()->hasBegun());
    item(play::kPauseButtonsTag, play::kContItemTag)->activate();
    advance(1.25);
    EXPECT_TRUE(battle()->hasBegun());
}

TEST_F(PlayTest, LeavingEarlyKeepsOnlyTheGoldAndGivesALifeToHeroesStillStanding) {
    lineUp(2);
    const std::vector<HeroObject*> heroes = owned();
    const int gold = sect->gold, exp = sect->exp, wins = sect->win, losses = sect->lost;
    const int lives0 = heroes[0]->count, lives1 = heroes[1]->count;
    openBattle();
    advance(1.25);
    // The second hero has fallen; the first still stands. The fight found 37 gold so far.
    battle()->getGame()->heroUnits.clear();
    onField(heroes[0]->id);
    p->battleGold = 37;
    p->battleExp = 50;

    item(play::kPauseMenuTag, play::kPauseItemTag)->activate();
    item(play::kPauseButtonsTag, play::kLeaveItemTag)->activate();
    // A second tap while the door closes does nothing more.
    item(play::kPauseButtonsTag, play::kLeaveItemTag)->activate();
    advance(4.0);

    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_EQ(control->getScreen<play>(screen::kPlay), nullptr);
    ASSERT_NE(hub(), nullptr);
    EXPECT_EQ(sect->gold, gold + 37);
    EXPECT_EQ(sect->exp, exp);
    EXPECT_EQ(sect->win, wins);
    EXPECT_EQ(sect->lost, losses);
    // The new city takes a life from every living hero as it places them.
    EXPECT_EQ(heroes[0]->count, lives0 + 1 - 1);
    EXPECT_EQ(heroes[1]->count, lives1 - 1);
    // The battle's atlas went with it.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas));
    // What was kept is saved.
    pugi::xml_document doc = saveDoc(GameFiles::kSectSave);
    bool found = false;
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kSectRoot))
        if (row.attribute("id").as_int() == sect->id) {
            found = true;
            EXPECT_EQ(row.attribute("gold").as_int(), gold + 37);
        }
    EXPECT_TRUE(found);
}
