// The fight on the field: hero and monster units as they arrive, the target choice, strikes and
// kills, the end of a battle, the attack cycle and the effects, and a seeded fight that replays
// frame by frame.
#include "game/battle/BattleField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "FieldFixture.h"
#include "engine/ui/Sprite.h"

namespace {

// Each test fills the field with addHero and addMonter, overrides the few stats it depends on,
// places the units with putAt and calls host().start() before stepping. Stats are overridden on
// the unit after it is added, but on the roster record before addHero, because the unit takes its
// values when it is made.
class BattleFieldTest : public FieldFixture {
protected:
    // Whole frames, exactly as many as asked whatever time earlier steps left over.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->stepFrame(static_cast<float>(engine::Director::kFixedStep));
    }

    // Effects on the map of the given type that are showing.
    int effectsShowing(const std::string& name) {
        // Hidden armatures are left out because an effect that has played stays on the map as an
        // invisible child. Only direct children of the background are looked at, so the armatures
        // units carry inside themselves are not counted.
        int n = 0;
        for (const auto& child : host().map->background->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(child.get());
                a && a->getName() == name && a->isVisible())
                ++n;
        return n;
    }
    // Counts hidden effects too, so comparing it before and after a new effect tells whether a
    // node was reused or added.
    int effectsOnMap() {
        int n = 0;
        for (const auto& child : host().map->background->getChildren())
            if (dynamic_cast<engine::Armature*>(child.get()) != nullptr) ++n;
        return n;
    }
    static std::string frameOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite ? sprite->getFrameName() : std::string("<none>");
    }
};

TEST_F(BattleFieldTest, AHeroUnitCopiesItsRosterHeroWithinTheClamps) {
    HeroObject& record = *player.heroList[0];
    // One value lies below its lower limit and the other above its upper limit, so both ends are
    // covered: 10 is raised to 30 and 400 is cut to 220.
    record.upc3 = 10;
    record.upc4 = 400;
    HeroObject* unit = addHero(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit, &record);
    EXPECT_EQ(unit->id, 1);
    EXPECT_EQ(unit->type, record.type);
    EXPECT_EQ(unit->upc1, record.upc1);
    EXPECT_EQ(unit->hp, record.upc2);
    EXPECT_EQ(unit->upc3, 30);
    EXPECT_EQ(unit->upc4, 220);
    EXPECT_GE(unit->speed, 0.2f);
    EXPECT_LT(unit->speed, 0.3f);

    // The unit arrives around the first dynamic point of the map, shifted by up to 50 on each axis
    // and then set to a whole x.
    const engine::Vec2 marker = host().map->dynamicPoints.front()->getPosition();
    EXPECT_LE(std::abs(unit->getPositionX() - marker.x), 50.f);
    EXPECT_LE(std::abs(unit->getPositionY() - marker.y), 50.f);
    EXPECT_EQ(unit->getPositionX(), std::floor(unit->getPositionX()));
    EXPECT_EQ(frameOf(unit), "mvherostand.png");
    EXPECT_EQ(unit->getContentSize().width, 110.f);
    // The order falls as y rises, so a unit lower on the field gets the higher one: y 400 gives
    // 1100, y 300 gives 1200.
    EXPECT_EQ(unit->getLocalZOrder(), static_cast<int>(1500.f - unit->getPositionY()));
    ASSERT_NE(unit->body, nullptr);
    // The physics body lives in its own units, 32 pixels to one, and must start where the node
    // stands.
    EXPECT_FLOAT_EQ(unit->body->GetPosition().x * 32.f, unit->getPositionX());

    auto* armature = unit->getChildByTag<engine::Armature>(BattleField::kArmatureTag);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), record.aname);
    EXPECT_EQ(armature->getScaleX(), 0.75f);
    EXPECT_EQ(armature->getLocalZOrder(), 10);
    // The bar sits 55 above the top of the armature, whose height counts at its 0.75 scale.
    const float y = 0.75f * armature->getContentSize().height + 55.f;
    EXPECT_EQ(frameOf(unit->getChildByTag(BattleField::kBarFrameTag)), "mvherohpct.png");
    EXPECT_EQ(unit->getChildByTag(BattleField::kBarTag), unit->overlaySprite.get());
    EXPECT_EQ(frameOf(unit->overlaySprite.get()), "mvherohp.png");
    EXPECT_EQ(unit->overlaySprite->getPositionY(), y);
    EXPECT_EQ(unit->overlaySprite->getScaleX(), 1.f);
    auto* sign = unit->getChildByTag(BattleField::kElementTag);
    EXPECT_EQ(frameOf(sign), "mvnh_" + std::to_string(record.type) + ".png");
    EXPECT_EQ(sign->getScaleX(), 0.6f);

    EXPECT_EQ(game().heroUnits.size(), 1u);
    EXPECT_EQ(effectsShowing("Skill_26_Before"), 1);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(BattleFieldTest, ElevenHeroesAtMost) {
    // Ids 1 to 12 are each tried once, so the twelfth is turned away by the limit and not for
    // being a repeat.
    for (int i = 0; i < 12; ++i)
        addHero(i % 12 + 1);
    EXPECT_EQ(game().heroUnits.size(), 11u);
}

TEST_F(BattleFieldTest, MonstersOfAStageAtLevelTwelve) {
    player.selectId = 12;
    // Twenty are asked for and fifteen arrive: the field caps the wave.
    field().addMonter(20);
    ASSERT_EQ(game().monsterUnits.size(), 15u);
    std::set<int> kinds;
    for (std::size_t i = 0; i < game().monsterUnits.size(); ++i) {
        const MonterObject& m = *game().monsterUnits[i];
        EXPECT_GE(m.attack, 46);
        EXPECT_LE(m.attack, 55);
        EXPECT_GE(m.hp, 320);
        EXPECT_LE(m.hp, 369);
        EXPECT_EQ(m.maxHp, m.hp);
        EXPECT_EQ(m.attackDelay, 90);
        EXPECT_LE(m.range, 220);
        // Each of the first five reaches 20 further than the one before, with a spread of 50: the
        // fifth (i = 4) gets 160 to 209. One step later the same sum could reach 229, past the cap
        // of 220, so from there only the cap is checked.
        if (i < 5) {
            EXPECT_GE(m.range, 80 + 20 * static_cast<int>(i));
            EXPECT_LT(m.range, 130 + 20 * static_cast<int>(i));
        }
        ASSERT_GE(m.kind, 1);
        ASSERT_LE(m.kind, 5);
        kinds.insert(m.kind);
        EXPECT_EQ(m.armature->getName(), fight::monsterArmature(m.kind));
        EXPECT_EQ(m.armature->getScaleX(), 0.75f);
        EXPECT_EQ(frameOf(m.hpBar.get()), "mvmonterhp.png");
        EXPECT_EQ(frameOf(m.getChildByTag(BattleField::kElementTag)),
                  "mvnh_" + std::to_string(m.element) + ".png");
    }
    EXPECT_GT(kinds.size(), 2u);
    EXPECT_EQ(effectsShowing("Skill_26_Before"), 15);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(BattleFieldTest, TheBossHitsTwiceAsHardWithFourTimesTheHealthAndStandsTaller) {
    player.playMode = fight::kBoss;
    player.selectId = 12;
    field().addMonter(1);
    ASSERT_EQ(game().monsterUnits.size(), 1u);
    const MonterObject& boss = *game().monsterUnits[0];
    EXPECT_EQ(boss.kind, 5);
    EXPECT_EQ(boss.armature->getName(), "zb08");
    EXPECT_EQ(boss.armature->getScaleX(), 1.5f);
    // The bounds are those of an ordinary monster at level twelve, multiplied: 2 x 46 to 2 x 55
    // for the attack, 4 x 320 to 4 x 369 for the health. The remainder checks show that the rolled
    // number itself is multiplied, not just its limits.
    EXPECT_GE(boss.attack, 92);
    EXPECT_LE(boss.attack, 110);
    EXPECT_EQ(boss.attack % 2, 0);
    EXPECT_GE(boss.hp, 1280);
    EXPECT_LE(boss.hp, 1476);
    EXPECT_EQ(boss.hp % 4, 0);
    const float h = boss.armature->getContentSize().height;
    // The boss is drawn at 1.5, twice the usual 0.75, so its bar needs another 0.75 h: in all 1.5
    // h + 55.
    EXPECT_EQ(boss.hpBar->getPositionY(), 0.75f * h + 55.f + 0.75f * h);
    EXPECT_EQ(boss.getChildByTag(BattleField::kElementTag)->getPositionY(), boss.hpBar->getPositionY());
}

TEST_F(BattleFieldTest, ARankingFightBringsRosterHeroesAsMonsters) {
    player.playMode = fight::kRanking;
    field().addMonter(3);
    for (const auto& m : game().monsterUnits) {
        // In this mode kind holds the id of a roster hero, not one of the five monster kinds, and
        // the armature comes from that hero.
        const HeroObject* hero = player.findHero(m->kind);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(m->armature->getName(), hero->aname);
    }
}

TEST_F(BattleFieldTest, AHeroStrikesTheFirstMonsterInRangeNotTheNearest) {
    HeroObject* hero = addHero(2); // element 2, range 90
    field().addMonter(2);
    MonterObject* far = game().monsterUnits[0].get();
    MonterObject* near = game().monsterUnits[1].get();
    far->element = 3;
    near->element = 3;
    // With no range neither monster can strike back, so the hit points change only through the
    // hero.
    far->range = near->range = 0;
    const int farHp = far->hp, nearHp = near->hp;
    // The monsters stand 80 and 20 away, both within the hero's 90. The further one is first in
    // the list, so it is the one struck.
    putAt(hero, 300.f, 300.f);
    putAt(far, 380.f, 300.f);
    putAt(near, 320.f, 300.f);
    host().start();
    frames(1);
    EXPECT_EQ(far->hp, fight::strike(farHp, 1.6f, hero->upc1));
    EXPECT_EQ(near->hp, nearHp);
    EXPECT_TRUE(hero->attacking);
    // The timer is filled at the strike, while the attack animation is still running; the rest is
    // counted afterwards.
    EXPECT_EQ(hero->attackTimer, hero->upc3);
    EXPECT_EQ(far->hpBar->getScaleX(), static_cast<float>(far->hp) / static_cast<float>(far->maxHp));
    // The strike paid the roster hero experience and showed hero 2's effect on the monster.
    EXPECT_GE(player.heroList[1]->expGained, 10 + far->kind);
    EXPECT_EQ(effectsShowing("Skill_24_Over"), 1);
}

TEST_F(BattleFieldTest, OutOfRangeAHeroMakesForTheNearestAndTheEarlierOfTwo) {
    struct Case {
        float first, second; // x of the two monsters, the hero stands at 600
        // In the first two cases both monsters are 300 away and the one added first wins, on the
        // right and then on the left. In the third the distances are 400 and 350, so the second
        // monster is chosen. All lie beyond 220, the most a hero's range can be.
        bool right;
    } cases[] = {{900.f, 300.f, true}, {300.f, 900.f, false}, {1000.f, 250.f, false}};
    for (const Case& c : cases) {
        newField();
        player.heroList[0]->expGained = 0;
        HeroObject* hero = addHero(1);
        field().addMonter(2);
        for (const auto& m : game().monsterUnits)
            m->speed = 0.f;
        putAt(hero, 600.f, 400.f);
        putAt(game().monsterUnits[0].get(), c.first, 400.f);
        putAt(game().monsterUnits[1].get(), c.second, 400.f);
        host().start();
        frames(1);
        EXPECT_TRUE(hero->walking);
        // The timer is set when the hero takes aim and drops by one a frame, which is why 50
        // further frames leave it at kSteerFrames - 50.
        EXPECT_EQ(hero->moveTimer, fight::kSteerFrames);
        EXPECT_EQ(hero->body->GetLinearVelocity().x > 0.f, c.right) << c.first << " / " << c.second;
        // dx and dy are the step of one frame, so their length is the speed whatever the
        // direction.
        EXPECT_NEAR(std::hypot(hero->dx, hero->dy), hero->speed, 1e-6);
        // Facing left is a negative x scale on the armature alone; the unit node is not mirrored.
        EXPECT_EQ(hero->armature->getScaleX(), c.right ? 0.75f : -0.75f);
        // It coasts on that impulse until the next re-aim.
        frames(50);
        EXPECT_EQ(hero->moveTimer, fight::kSteerFrames - 50) << c.first << " / " << c.second;
    }
}

TEST_F(BattleFieldTest, TheLastKillEndsTheBattleBeforeAnyMonsterActs) {
    HeroObject* first = addHero(1);
    HeroObject* second = addHero(4);
    field().addMonter(1);
    // The reference keeps the monster alive after the field drops it, so its parent and body can
    // still be examined.
    engine::RefPtr<MonterObject> last = game().monsterUnits[0];
    last->hp = 1;
    // The monster reaches both heroes, 50 and 20 away, so their untouched hit points prove that it
    // got no turn.
    last->range = 200;
    putAt(first, 400.f, 400.f);
    putAt(second, 430.f, 400.f);
    putAt(last.get(), 450.f, 400.f);
    const int hpFirst = first->hp, hpSecond = second->hp;
    host().start();
    frames(1);
    EXPECT_TRUE(game().monsterUnits.empty());
    EXPECT_EQ(last->getParent(), nullptr);
    EXPECT_EQ(last->body, nullptr);
    ASSERT_EQ(host().ends.size(), 1u);
    EXPECT_TRUE(host().ends[0]);
    EXPECT_TRUE(field().isOver());
    // These are lower bounds built on the kind: a monster of kind 2 pays at least 5 score and 12
    // gold.
    EXPECT_GE(player.score, last->kind + 3);
    EXPECT_GE(player.battleGold, last->kind + 10);
    EXPECT_GE(player.battleExp, player.battleGold);
    EXPECT_EQ(audio().count("playEffect", "sound/die.ogg"), 1u);
    // The second hero never acted and the monster never struck back.
    EXPECT_FALSE(second->attacking);
    EXPECT_EQ(second->attackTimer, 0);
    EXPECT_EQ(first->hp, hpFirst);
    EXPECT_EQ(second->hp, hpSecond);
    // Nothing moves once it is over.
    frames(30);
    EXPECT_EQ(host().ends.size(), 1u);
    // The field's own frame counter stops with the battle, although the director went on for 30
    // more frames.
    EXPECT_EQ(field().frames(), 1);
}

TEST_F(BattleFieldTest, MonstersStrikeWithTheirElementAndTheLastHeroToFallLosesTheBattle) {
    engine::RefPtr<HeroObject> hero(addHero(1)); // element 1
    field().addMonter(1);
    MonterObject* m = game().monsterUnits[0].get();
    m->element = 5; // 1.6 on element 1
    m->attack = 20;
    m->range = 200;
    // At 100 away the monster is outside the hero's 50, and with no speed the hero cannot close
    // in, so it never strikes or earns anything.
    hero->upc4 = 50;
    hero->speed = 0.f;
    hero->hp = 40;
    putAt(hero.get(), 400.f, 400.f);
    putAt(m, 500.f, 400.f);
    host().start();
    frames(1);
    // The blow is 20 x 1.6 = 32. The 8 left cannot survive a second one, which makes the next
    // strike the end of the battle.
    EXPECT_EQ(hero->hp, 8); // 40 - 32
    EXPECT_FLOAT_EQ(hero->overlaySprite->getScaleX(), 8.f / static_cast<float>(hero->upc2));
    EXPECT_TRUE(host().ends.empty());
    // The next strike comes after the attack and the 90 rest frames.
    frames(140);
    EXPECT_TRUE(game().heroUnits.empty());
    EXPECT_EQ(hero->getParent(), nullptr);
    ASSERT_EQ(host().ends.size(), 1u);
    EXPECT_FALSE(host().ends[0]);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(player.heroList[0]->expGained, 0);
}

TEST_F(BattleFieldTest, AnAttackRunsItsAnimationThenRestsItsIntervalBeforeTheNextStrike) {
    HeroObject* hero = addHero(3); // range 180, 120 frames between attacks
    field().addMonter(1);
    MonterObject* m = game().monsterUnits[0].get();
    // Enough health to outlast all the strikes, so the battle does not end while the period is
    // being measured.
    m->hp = m->maxHp = 100000;
    m->range = 0;
    m->speed = 0.f;
    putAt(hero, 400.f, 400.f);
    putAt(m, 550.f, 400.f);
    std::vector<int64_t> strikes;
    int lastHp = m->hp;
    host().afterFrame = [&] {
        // A strike is recognised by the change in hit points, so lastHp has to start from the
        // raised value set above.
        if (m->hp != lastHp) strikes.push_back(field().frames());
        lastHp = m->hp;
        // While it attacks or rests the hero stands still.
        if (hero->attacking || hero->attackTimer > 0) {
            EXPECT_FALSE(hero->walking);
        }
    };
    host().start();
    frames(600);
    // With a period of 146 frames, strikes fall in frames 1, 147, 293, 439 and 585, so 600 frames
    // hold at least four.
    ASSERT_GE(strikes.size(), 4u);
    const int64_t period = strikes[1] - strikes[0];
    for (std::size_t i = 2; i < strikes.size(); ++i)
        EXPECT_EQ(strikes[i] - strikes[i - 1], period);
    // Six frames at 14 a second is 26 frames of animation, then 120 of rest, then the strike.
    EXPECT_EQ(period, 26 + 120);
}

TEST_F(BattleFieldTest, AUnitWithoutItsArmatureStillFights) {
    // No armature goes by this name, so the unit is made without one. The name must be changed
    // before addHero, which looks it up.
    player.heroList[2]->aname = "nobody";
    HeroObject* hero = addHero(3);
    EXPECT_EQ(hero->armature, nullptr);
    field().addMonter(1);
    MonterObject* m = game().monsterUnits[0].get();
    m->hp = m->maxHp = 100000;
    m->range = 0;
    m->speed = 0.f;
    putAt(hero, 400.f, 400.f);
    putAt(m, 550.f, 400.f);
    host().start();
    const int full = m->hp;
    // Without an animation only the 120 rest frames separate the strikes, so 122 frames hold
    // exactly two. With one, the second would not come before frame 147.
    frames(1 + 121);
    EXPECT_EQ(m->hp, fight::strike(fight::strike(full, fight::checkNH(3, m->element), hero->upc1),
                                   fight::checkNH(3, m->element), hero->upc1));
}

TEST_F(BattleFieldTest, EffectsGoAfterTheirLoopAndComeBackForTheNextHit) {
    addHero(1);
    EXPECT_EQ(effectsShowing("Skill_26_Before"), 1);
    frames(120);
    EXPECT_EQ(effectsShowing("Skill_26_Before"), 0);
    // Taken while the first effect is hidden. The count must stay the same after the next arrival,
    // which shows the old node again and adds none.
    const int onMap = effectsOnMap();
    addHero(4);
    EXPECT_EQ(effectsShowing("Skill_26_Before"), 1);
    EXPECT_EQ(effectsOnMap(), onMap);
}

// Every unit's position and hit points after every frame, folded into one number.
struct FightHash {
    uint64_t value = 1469598103934665603ull;
    // Takes the eight bytes from the lowest up by shifting, so the result does not depend on the
    // machine's byte order. Each byte is mixed in before the multiplication, so the order of the
    // values matters too; the unsigned product simply wraps.
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    void add(float f) {
        uint32_t bits;
        // The bits are copied and not the rounded value, so the smallest difference in a position
        // changes the hash.
        std::memcpy(&bits, &f, sizeof bits);
        // The cast is needed: a plain uint32_t would match the unit template better than the
        // uint64_t overload, and the template would not compile for it.
        add(static_cast<uint64_t>(bits));
    }
    template <class Unit> void add(const Unit& unit) {
        add(unit.getPositionX());
        add(unit.getPositionY());
        add(static_cast<uint64_t>(static_cast<uint32_t>(unit.hp)));
    }
};

TEST_F(BattleFieldTest, ASeededFightReplaysFrameByFrame) {
    auto fight = [&] {
        newField();
        // Both runs must draw the same numbers from the first hero on, so the seed is set again in
        // each run, after the new field and before any unit is added.
        seedRandom(20240611);
        player.score = player.battleGold = player.battleExp = 0;
        addHero(1);
        addHero(4);
        FightHash hash;
        host().afterFrame = [&] {
            for (const auto& h : game().heroUnits)
                hash.add(*h);
            for (const auto& m : game().monsterUnits)
                hash.add(*m);
        };
        frames(72); // the monsters come 1.2 s after the heroes
        field().addMonter(2);
        host().start();
        // The limit of 10800 frames, three minutes, ends the loop if the fight stalls; the isOver
        // check then fails and the test does not hang.
        for (int s = 0; s < 180 * 60 && !field().isOver(); ++s)
            frames(1);
        // The length is folded in last, so two runs must also agree on how long they fought.
        hash.add(static_cast<uint64_t>(field().frames()));
        return hash.value;
    };
    const uint64_t first = fight();
    EXPECT_TRUE(field().isOver());
    ASSERT_EQ(host().ends.size(), 1u);
    EXPECT_TRUE(host().ends[0]);
    EXPECT_EQ(fight(), first);
    // Two starting heroes win stage 1 in 2501 frames. The same in every build: positions and hit
    // points are hashed as they are, bit for bit.
    EXPECT_EQ(field().frames(), 2501);
    // This number changes with anything that alters a random draw, the order of the units, their
    // movement or a strike. On failure the actual value is printed in hexadecimal to compare.
    EXPECT_EQ(first, 0x8cac6e54a99c37a3ull) << std::hex << first;
}

} // namespace
