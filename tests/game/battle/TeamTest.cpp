// The line-up over a real city: the slots a sect level opens, heroes into the lowest free slot and
// out again with the combat power and its floor, a hero saved in a locked slot, cancelling, the
// door steps into the battle with their cool-downs, and closing back to the city.

#include "game/battle/team.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableViewCell.h"
#include "game/battle/play.h"
#include "game/data/HeroControl.h"
#include "game/data/ItemObject.h"
#include "game/rules/BattleRules.h"
#include "game/rules/FightRules.h"
#include "game/rules/HeroRules.h"
#include "game/widgets/ListHero.h"

class TeamTest : public BattleFixture {
protected:
    team* openTeam() {
        hub()->setEnable(false);
        control->changeModel(screen::kTeam, 0);
        advance(0.8);
        return screenUp();
    }
    team* screenUp() const { return control->getScreen<team>(screen::kTeam); }
    // A tap on the hero's card in the strip.
    void tapOut(HeroObject* hero) {
        engine::TableView* table = screenUp()->getTable();
        for (unsigned i = 0; i < screenUp()->getOutList().size(); ++i)
            if (screenUp()->getOutList()[i].get() == hero) {
                engine::TableViewCell* cell = table->cellAtIndex(i);
                ASSERT_NE(cell, nullptr);
                screenUp()->tableCellTouched(table, cell);
                return;
            }
        ADD_FAILURE() << "hero " << hero->id << " is not in the strip";
    }
    int slotOf(const HeroObject* hero) const {
        for (int n = 1; n <= 8; ++n)
            if (screenUp()->getSlot(n)->heroRecord == hero) return n;
        return 0;
    }
    std::string powerText() const {
        auto* label = screenUp()->getPanel()->getChildByTag<engine::LabelBMFont>(team::kPowerTag);
        return label != nullptr ? label->getString() : "(none)";
    }
    std::string powerLine(int power) const { return p->getText(17) + ": " + std::to_string(power); }
    // The label's figure: the line-up's strength as the fight's own numbers give it.
    static int strengthOf(std::initializer_list<const HeroObject*> lineUp) {
        std::vector<fight::Fighter> side;
        for (const HeroObject* h : lineUp)
            side.push_back(fight::heroFighter(*h));
        return fight::sideStrength(side.data(), side.size());
    }
};

TEST_F(TeamTest, TheSectLevelOpensTheSlots) {
    struct Case {
        int level;
        const char* labels[8]; // "" open, else the lock's label ("-" a lock without a number)
    };
    const Case cases[] = {
        {1, {"", "", "2", "5", "10", "20", "-", "-"}},
        {3, {"", "", "", "5", "10", "20", "-", "-"}},
        {21, {"", "", "", "", "", "", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        sect->lv = c.level;
        ASSERT_NE(openTeam(), nullptr);
        for (int n = 1; n <= 8; ++n) {
            HeroControl* slot = screenUp()->getSlot(n);
            ASSERT_NE(slot, nullptr);
            const std::string want = c.labels[n - 1];
            EXPECT_EQ(slot->state, want.empty() ? 0 : -1) << n;
            EXPECT_FALSE(slot->isEnabled()) << n;
            if (want.empty()) {
                EXPECT_EQ(slot->lockSprite, nullptr) << n;
                continue;
            }
            ASSERT_NE(slot->lockSprite, nullptr) << n;
            EXPECT_EQ(slot->lockSprite->getFrameName(), "icon1lock.png");
            EXPECT_EQ(slot->label->getString(), want == "-" ? "" : want) << n;
        }
        EXPECT_EQ(screenUp()->getSlot(1)->getPosition(), engine::Vec2(340.f, 320.f));
        EXPECT_EQ(screenUp()->getSlot(8)->getPosition(), engine::Vec2(595.f, 235.f));
        screenUp()->menuCloseCallback();
        advance(1.0);
        ASSERT_EQ(screenUp(), nullptr);
    }
}

TEST_F(TeamTest, HeroesGoIntoTheLowestFreeSlotAndMoveTheCombatPower) {
    std::vector<HeroObject*> heroes = owned();
    ASSERT_GE(heroes.size(), 2u);
    HeroObject* a = heroes[0];
    HeroObject* b = heroes[1];
    a->lc = 10;
    a->lv = 3;
    a->it1 = 1;
    p->itemList[0]->lc = 4;
    b->lc = 50;
    b->lv = 2;
    b->it1 = b->it2 = b->it3 = 0;
    // b was left in slot 2 last time; slot 1 is free.
    b->status = 2;
    sect->lc = 120;
    openTeam();
    EXPECT_EQ(slotOf(b), 2);
    EXPECT_EQ(screenUp()->getOutList().size(), 1u);
    EXPECT_TRUE(screenUp()->getOkItem()->isEnabled());
    EXPECT_EQ(powerText(), powerLine(120));

    tapOut(a);
    EXPECT_EQ(a->status, 1);
    EXPECT_EQ(slotOf(a), 1);
    EXPECT_TRUE(screenUp()->getSlot(1)->isEnabled());
    EXPECT_EQ(sect->lc, 154);
    EXPECT_EQ(powerText(), powerLine(154));
    // Beside it, the opponents' strength in the same units: scaled by the combat power over the
    // line-up's strength as the fight's own numbers give it.
    {
        auto* label = screenUp()->getPanel()->getChildByTag<engine::LabelBMFont>(team::kOpponentsTag);
        ASSERT_NE(label, nullptr);
        const int mine = strengthOf({a, b});
        const int theirs = fight::opponentStrength(
            p->selectId, battle::monsterCount(p->playMode, p->selectId), p->playMode == fight::kBoss);
        const int text = fight::clearlyWeaker(mine, theirs) ? 96 : 95;
        EXPECT_EQ(label->getString(),
                  p->getText(text) + ": " + std::to_string(fight::inPowerUnits(theirs, mine, 154)));
    }
    EXPECT_TRUE(screenUp()->getOutList().empty());
    EXPECT_EQ(screenUp()->getShownHero(), a);

    // A tapped slot gives its hero back; the power never falls below 100.
    screenUp()->menuTeamCallback(screenUp()->getSlot(2));
    EXPECT_EQ(b->status, 0);
    EXPECT_FALSE(screenUp()->getSlot(2)->isEnabled());
    EXPECT_EQ(sect->lc, 100);
    screenUp()->menuTeamCallback(screenUp()->getSlot(1));
    EXPECT_EQ(a->status, 0);
    EXPECT_EQ(sect->lc, 100);
    EXPECT_EQ(powerText(), powerLine(100));
    EXPECT_FALSE(screenUp()->getOkItem()->isEnabled());
    EXPECT_FALSE(screenUp()->getCancelItem()->isEnabled());
    // The strip keeps roster order.
    ASSERT_EQ(screenUp()->getOutList().size(), 2u);
    EXPECT_EQ(screenUp()->getOutList()[0].get(), a);
    EXPECT_EQ(screenUp()->getOutList()[1].get(), b);
}

TEST_F(TeamTest, CancelEmptiesTheLineUp) {
    lineUp(2);
    sect->lc = 500;
    openTeam();
    ASSERT_EQ(screenUp()->getInList().size(), 2u);
    int contributions = 0;
    for (HeroObject* h : owned())
        contributions += h->lc * h->lv;
    screenUp()->menuCancelCallback();
    for (HeroObject* h : owned())
        EXPECT_EQ(h->status, 0) << h->id;
    EXPECT_TRUE(screenUp()->getInList().empty());
    EXPECT_EQ(screenUp()->getOutList().size(), owned().size());
    EXPECT_EQ(sect->lc, std::max(100, 500 - contributions));
    EXPECT_FALSE(screenUp()->getOkItem()->isEnabled());
}

TEST_F(TeamTest, AHeroSavedInALockedSlotIsTakenOutOnOpening) {
    owned()[0]->status = 7;
    owned()[1]->status = 3; // locked at sect level 1
    openTeam();
    EXPECT_EQ(owned()[0]->status, 0);
    EXPECT_EQ(owned()[1]->status, 0);
    EXPECT_TRUE(screenUp()->getInList().empty());
    EXPECT_EQ(screenUp()->getOutList().size(), owned().size());
    EXPECT_FALSE(screenUp()->getOkItem()->isEnabled());
}

TEST_F(TeamTest, ConfirmingLoadsTheBattleAndStampsOnlyItsOwnCooldown) {
    struct Case {
        int mode, mapId;
        bool top, boss;
    };
    const Case cases[] = {{0, 2, false, false}, {1, 3, true, false}, {2, 6, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (hub() == nullptr) control->changeModel(screen::kCity, 0);
        advance(1.0);
        sect->timetop = sect->timeboss = 5;
        p->playMode = c.mode;
        p->mapId = c.mapId;
        p->selectId = 6;
        lineUp(1);
        openTeam();
        screenUp()->getOkItem()->activate();
        EXPECT_FALSE(screenUp()->isEnable());
        advance(6.0);
        EXPECT_EQ(control->getCurrentModel(), screen::kPlay);
        EXPECT_EQ(hub(), nullptr);
        EXPECT_EQ(screenUp(), nullptr);
        play* battle = control->getScreen<play>(screen::kPlay);
        ASSERT_NE(battle, nullptr);
        const std::string atlas = "map/mapplay" + std::to_string(c.mapId) + ".plist";
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas));
        const unsigned now = unixNow();
        // Step 4 ran a moment before the battle came.
        EXPECT_EQ(sect->timetop > 5, c.top);
        EXPECT_EQ(sect->timeboss > 5, c.boss);
        if (c.top) {
            EXPECT_NEAR(static_cast<double>(sect->timetop), now + 600.0, 2.0);
        }
        if (c.boss) {
            EXPECT_NEAR(static_cast<double>(sect->timeboss), now + 600.0, 2.0);
        }
        // The line-up was saved with the heroes.
        pugi::xml_document doc = saveDoc(GameFiles::slotFileName(GameFiles::kHeroSave, sect->id));
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
            if (row.attribute("id").as_int() == owned()[0]->id) {
                EXPECT_EQ(row.attribute("status").as_int(), 1);
            }
        control->removeModel(screen::kPlay, false, false);
        engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
        EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas));
    }
}

TEST_F(TeamTest, ClosingGivesTheCityBackWithItsHeroStrip) {
    const std::size_t cards = owned().size();
    openTeam();
    tapOut(owned()[0]);
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    advance(1.0);
    EXPECT_EQ(screenUp(), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    ASSERT_NE(hub(), nullptr);
    EXPECT_TRUE(hub()->isEnable());
    // The line-up as changed stays in the records.
    EXPECT_EQ(owned()[0]->status, 1);
    // Every card of the strip shows its hero again.
    ListHero* strip = hub()->getChildByTag<ListHero>(city::kStripTag);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->rowCount(), cards);
    for (std::size_t i = 0; i < cards; ++i) {
        HeroObject* hero = strip->rowAt(i);
        ASSERT_NE(hero->getParent(), nullptr) << i;
        EXPECT_NE(hero->getChildByTag(ListHero::kIconTag), nullptr) << i;
    }
}

// The same opponents read alike whoever stands against them: over the shipped heroes and items the
// line-up's figure for the starting pair, Tiêu Phong's pair, one hero alone, heroes wearing gear and
// the empty line-up stays within 3 % of one another, and the empty line-up shows the stage map's own
// figure (the expected team's), never as too strong.
TEST_F(TeamTest, TheOpponentsReadAlikeWhicheverTeamStands) {
    auto heroById = [this](int id) { return p->heroList[static_cast<std::size_t>(id) - 1].get(); };
    heroById(2)->count = 0; // Tiêu Phong recruited beside the starting pair (1 and 4)
    ASSERT_EQ(heroById(2)->name, "Tiêu Phong");
    auto shown = [this](int* figure) {
        auto* label = screenUp()->getPanel()->getChildByTag<engine::LabelBMFont>(team::kOpponentsTag);
        ASSERT_NE(label, nullptr);
        const std::string text = label->getString();
        const std::size_t colon = text.rfind(": ");
        ASSERT_NE(colon, std::string::npos) << text;
        *figure = std::stoi(text.substr(colon + 2));
    };
    struct Battle {
        const char* what;
        int playMode, selectId;
    };
    const Battle battles[] = {{"sub-level 1", fight::kStage, 1},
                              {"sub-level 12", fight::kStage, 12},
                              {"the boss", fight::kBoss, 15}};
    const std::vector<std::vector<int>> teams = {{1, 4}, {1, 2}, {1}, {4}, {2}, {2, 4}};
    for (const bool geared : {false, true}) {
        if (geared) {
            // Chu Vũ with the first sword, Tiêu Phong in the last armour.
            for (auto [wearer, item] : {std::pair{1, 1}, std::pair{2, 16}}) {
                ItemObject& worn = *p->itemList[static_cast<std::size_t>(item) - 1];
                worn.count = 1;
                ASSERT_TRUE(roster::equip(*heroById(wearer), *sect, p->itemList, worn));
            }
        }
        for (const Battle& b : battles) {
            SCOPED_TRACE(testing::Message() << b.what << (geared ? ", geared" : ""));
            p->playMode = b.playMode;
            p->selectId = b.selectId;
            for (HeroObject* h : owned())
                h->status = 0;
            sect->lc = 0; // a new sect's
            const battle::ExpectedTeam expected = battle::expectedTeam(p->heroList, p->itemList, sect->lv, 0);
            const int map =
                battle::strengthLine(expected.heroes, expected.power, b.playMode, b.selectId).shown;
            int empty = 0;
            for (const std::vector<int>& ids : teams) {
                SCOPED_TRACE(testing::Message() << "team of " << ids.size() << " from hero " << ids[0]);
                for (HeroObject* h : owned())
                    h->status = 0;
                sect->lc = 0;
                ASSERT_NE(openTeam(), nullptr);
                ASSERT_NO_FATAL_FAILURE(shown(&empty));
                EXPECT_EQ(empty, map);
                auto* label = screenUp()->getPanel()->getChildByTag<engine::LabelBMFont>(team::kOpponentsTag);
                EXPECT_EQ(label->getString().rfind(p->getText(95) + ": ", 0), 0u) << label->getString();
                for (int id : ids)
                    tapOut(heroById(id));
                int figure = 0;
                ASSERT_NO_FATAL_FAILURE(shown(&figure));
                EXPECT_LE(std::abs(figure - map), 0.03 * map) << figure << " against the map's " << map;
                screenUp()->menuCloseCallback();
                advance(1.0);
                ASSERT_EQ(screenUp(), nullptr);
            }
        }
    }
}
