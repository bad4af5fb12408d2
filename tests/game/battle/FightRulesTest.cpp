// The fight's and the reward's rules as tables: elements, strikes, monster statistics, clamps,
// gifts, levelling up and the experience curve, and how a fighter picks its target.
#include "game/rules/FightRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/data/HeroObject.h"

namespace {

// The largest r a draw can give.
const float kTop = std::nextafter(1.0f, 0.0f);

// Hands out the given numbers in order and counts the draws; a draw too many fails the test.
struct Scripted {
    // The values are copied in, so a script can be built straight from a braced list.
    explicit Scripted(std::initializer_list<float> values) : values_(values) {}
    // Each function handed out works on this object's position, so several calls to random() carry
    // on through one list. The lambda holds this, so the Scripted object must outlive it.
    fight::Random random() {
        return [this] {
            // Checked before the read, so a surplus draw is reported and answered with 0 instead
            // of reading past the end of the list.
            if (next_ >= values_.size()) {
                ADD_FAILURE() << "one random number too many";
                return 0.f;
            }
            return values_[next_++];
        };
    }
    // A surplus draw fails by itself, but a missing one goes unnoticed unless the test compares
    // this count with the length of its script.
    std::size_t used() const { return next_; }

    std::vector<float> values_;
    std::size_t next_ = 0;
};

TEST(FightRules, FiveElementTable) {
    // Rows are the attacker and columns the defender. An element hits the next one in the circle 1
    // to 5 with 1.6 and the one before it with 0.6; 5 is followed by 1. Everything else, its own
    // kind included, is 1.0.
    const float expected[5][5] = {
        {1.0f, 1.6f, 1.0f, 1.0f, 0.6f}, {0.6f, 1.0f, 1.6f, 1.0f, 1.0f}, {1.0f, 0.6f, 1.0f, 1.6f, 1.0f},
        {1.0f, 1.0f, 0.6f, 1.0f, 1.6f}, {1.6f, 1.0f, 1.0f, 0.6f, 1.0f},
    };
    for (int a = 1; a <= 5; ++a)
        for (int d = 1; d <= 5; ++d)
            EXPECT_EQ(fight::checkNH(a, d), expected[a - 1][d - 1]) << "attacker " << a << ", defender " << d;
}

TEST(FightRules, StrikesTruncateInSinglePrecision) {
    struct Case {
        int attacker, defender, damage, hp, left;
    } cases[] = {
        {2, 3, 13, 200, 179}, // 200 - 20.8
        {2, 1, 13, 200, 192}, // 200 - 7.8
        {1, 1, 13, 200, 187},
        {5, 1, 10, 5, -11}, // toward zero: -11.000001 is -11
        {3, 4, 7, 11, 0},   // 11 - 11.2
        // The product is rounded before the subtraction: 0.6 x 20 is 12 in single precision, while
        // a fused multiply-add would subtract 12.0000005 and leave 7.
        {2, 1, 20, 20, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fight::strike(c.hp, fight::checkNH(c.attacker, c.defender), c.damage), c.left)
            << c.attacker << " on " << c.defender << " for " << c.damage;
}

TEST(FightRules, MonsterStatisticsAtLevelTwelveAndForTheBoss) {
    // Draws: element, attack, health, range, speed.
    {
        // With zeros throughout, every statistic sits at the bottom of its span; element is the
        // exception, because a draw of 0 reads as 5.
        Scripted low({0.f, 0.f, 0.f, 0.f, 0.f});
        const fight::MonsterStats s = fight::rollMonster(0, 12, false, low.random());
        EXPECT_EQ(s.element, 5);
        EXPECT_EQ(s.attack, 46);
        EXPECT_EQ(s.maxHp, 320);
        EXPECT_EQ(s.attackDelay, 90);
        EXPECT_EQ(s.range, 80);
        EXPECT_FLOAT_EQ(s.speed, 0.2f);
        // Pins the number of draws: one more or one fewer would shift the numbers of whatever is
        // rolled next from the same source.
        EXPECT_EQ(low.used(), 5u);
    }
    {
        // The top draw gives the last value of each span, so at level 12 attack runs from 46 to
        // 55, health from 320 to 369 and range from 80 to 129.
        Scripted high({kTop, kTop, kTop, kTop, kTop});
        const fight::MonsterStats s = fight::rollMonster(0, 12, false, high.random());
        EXPECT_EQ(s.element, 4);
        EXPECT_EQ(s.attack, 55);
        EXPECT_EQ(s.maxHp, 369);
        EXPECT_EQ(s.range, 129);
    }
    {
        // The boss takes the same draws in the same order, then has twice the attack (2 * 46 = 92)
        // and four times the health (4 * 320 = 1280). The first draw of 0.5 gives element int(2.5)
        // = 2.
        Scripted low({0.5f, 0.f, 0.f, 0.f, 0.f});
        const fight::MonsterStats boss = fight::rollMonster(0, 12, true, low.random());
        EXPECT_EQ(boss.element, 2);
        EXPECT_EQ(boss.attack, 92);
        EXPECT_EQ(boss.maxHp, 1280);
        Scripted high({kTop, kTop, kTop, kTop, kTop});
        const fight::MonsterStats top = fight::rollMonster(0, 12, true, high.random());
        // The factors apply after the roll: 2 * 55 and 4 * 369. Rolling a wider span instead would
        // give other top values.
        EXPECT_EQ(top.attack, 110);
        EXPECT_EQ(top.maxHp, 1476);
    }
}

TEST(FightRules, RangeGrowsWithTheMonsterAndIsCappedFromTheSixth) {
    // The lowest range grows by 20 with the index: 80 at 0, 160 at 4 and 180 at 5. The roll adds
    // up to 49.
    Scripted fifthLow({0.f, 0.f, 0.f, 0.f, 0.f});
    EXPECT_EQ(fight::rollMonster(4, 1, false, fifthLow.random()).range, 160);
    Scripted fifthHigh({0.f, 0.f, 0.f, kTop, 0.f});
    EXPECT_EQ(fight::rollMonster(4, 1, false, fifthHigh.random()).range, 209);
    // The sixth at a high roll passes 220 and draws its range again; a low roll keeps it.
    Scripted sixthHigh({0.f, 0.f, 0.f, 0.9f, 0.5f, 0.f});
    // A roll of 0.9 makes 180 + 45 = 225, over the cap. The result of 175 lies below the 180 where
    // the first roll starts, so the second roll has a base of its own and isn't a repeat of the
    // first.
    EXPECT_EQ(fight::rollMonster(5, 1, false, sixthHigh.random()).range, 175);
    // The second roll costs one extra number, hence six here against five below.
    EXPECT_EQ(sixthHigh.used(), 6u);
    Scripted sixthLow({0.f, 0.f, 0.f, 0.f, 0.f});
    EXPECT_EQ(fight::rollMonster(5, 1, false, sixthLow.random()).range, 180);
    EXPECT_EQ(sixthLow.used(), 5u);
}

TEST(FightRules, FormulasPastTheIntRangeStopAtTheLimits) {
    // Worn items may take a saved health or attack (up to 10^9) to the int limit, and a battle may
    // be set up at any level: no formula overflows, each stops at the limit.
    struct Case {
        int hp, damage, left;
    } strikes[] = {
        {INT_MAX, 10, INT_MAX}, // 2^31 - 16 rounds to 2^31 in single precision
        {1, INT_MAX, INT_MIN},  // 1 - 1.6 x 2^31
        {1'000'000'000, 1'000'000'000, -600'000'000},
    };
    for (const Case& c : strikes)
        EXPECT_EQ(fight::strike(c.hp, 1.6f, c.damage), c.left) << c.hp << " struck for " << c.damage;

    struct Monster {
        int level;
        bool boss;
        int attack, maxHp;
    } monsters[] = {
        {1'000'000'000, false, INT_MAX, INT_MAX},
        {1'000'000'000, true, INT_MAX, INT_MAX},
        {200'000'000, true, 1'200'000'020, INT_MAX}, // health 2'000'000'200 fits, four times it not
        {400'000'000, true, INT_MAX, INT_MAX},       // attack 1'200'000'010 fits, twice it not
    };
    for (const Monster& m : monsters) {
        Scripted low({0.f, 0.f, 0.f, 0.f, 0.f});
        const fight::MonsterStats s = fight::rollMonster(0, m.level, m.boss, low.random());
        EXPECT_EQ(s.attack, m.attack) << m.level << (m.boss ? " boss" : "");
        EXPECT_EQ(s.maxHp, m.maxHp) << m.level << (m.boss ? " boss" : "");
        EXPECT_EQ(s.range, 80);
    }

    auto hero = HeroObject::create();
    hero->lv = 1;
    hero->expGained = 100;
    hero->upc1 = INT_MAX - 1;
    hero->upc2 = INT_MAX - 1;
    EXPECT_EQ(fight::levelUpHero(*hero, fight::expCurve), 1);
    EXPECT_EQ(hero->upc1, INT_MAX);
    EXPECT_EQ(hero->upc2, INT_MAX);
}

TEST(FightRules, HeroIntervalAndRangeClamps) {
    // Intervals are held within 30 to 120 and ranges within 50 to 220. The cases sit one step
    // outside a limit, far outside it and in between, where the value passes unchanged.
    EXPECT_EQ(fight::heroInterval(10), 30);
    EXPECT_EQ(fight::heroInterval(29), 30);
    EXPECT_EQ(fight::heroInterval(60), 60);
    EXPECT_EQ(fight::heroInterval(121), 120);
    EXPECT_EQ(fight::heroRange(400), 220);
    EXPECT_EQ(fight::heroRange(49), 50);
    EXPECT_EQ(fight::heroRange(110), 110);
}

TEST(FightRules, KindsSpawnsAndEffects) {
    Scripted kinds({0.f, 0.19f, 0.2f, 0.5f, kTop});
    const int expected[] = {5, 5, 1, 2, 4};
    for (int want : expected)
        EXPECT_EQ(fight::oneToFive(kinds.random()), want);

    Scripted spot({0.f, kTop, kTop, 0.f});
    engine::Vec2 at = fight::spawnPoint({300.f, 200.f}, 0, spot.random());
    EXPECT_EQ(at.x, 252.f); // 300 - 45 - 3
    EXPECT_EQ(at.y, 157.f); // int(200 - 45 + 2.99...)
    at = fight::spawnPoint({300.f, 200.f}, 1, spot.random());
    EXPECT_EQ(at.x, 347.f);
    EXPECT_EQ(at.y, 212.f);

    EXPECT_STREQ(fight::monsterArmature(5), "zb08");
    EXPECT_EQ(fight::monsterArmature(7), nullptr);
    EXPECT_STREQ(fight::skillEffect(0), "Skill_26_Before");
    EXPECT_STREQ(fight::skillEffect(3), "Skill_30_Over");
    EXPECT_STREQ(fight::skillEffect(7), "Skill_37_Over"); // a ranking hero with id 7
}

// Two heroes used to be able to start on one point, their bars and element badges on top of each
// other. Under the worst jitter either way a side's first four units still stand on rows further
// apart than a bar with its badge is tall (22 points), and no two of the sixteen spots meet.
TEST(FightRules, ASidesUnitsStartApart) {
    constexpr float kBarAndBadge = 22.f;
    const engine::Vec2 marker{400.f, 240.f};
    // Every slot under the four extreme jitters.
    std::vector<std::vector<engine::Vec2>> spots(16);
    for (int slot = 0; slot < 16; ++slot)
        for (float r1 : {0.f, kTop})
            for (float r2 : {0.f, kTop}) {
                Scripted jitter({r1, r2});
                const engine::Vec2 at = fight::spawnPoint(marker, slot, jitter.random());
                EXPECT_LE(std::fabs(at.x - marker.x), 50.f) << slot;
                EXPECT_LE(std::fabs(at.y - marker.y), 50.f) << slot;
                spots[slot].push_back(at);
            }
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            for (const engine::Vec2& pa : spots[a])
                for (const engine::Vec2& pb : spots[b]) {
                    if (a < 4 && b < 4) {
                        EXPECT_GT(std::fabs(pa.y - pb.y), kBarAndBadge) << a << " and " << b;
                    }
                    EXPECT_GE(pa.distance(pb), 23.f) << a << " and " << b;
                }
    Scripted jitter({0.5f, 0.5f, 0.5f, 0.5f});
    const engine::Vec2 first = fight::spawnPoint(marker, 0, jitter.random());
    EXPECT_EQ(fight::spawnPoint(marker, 16, jitter.random()), first);
}

TEST(FightRules, HitsAndKillsPay) {
    // One top draw for each of the four calls, so these are the largest payouts for the given
    // arguments. In the last one 40 + 27 is raised by 4.
    Scripted r({kTop, kTop, kTop, kTop});
    EXPECT_EQ(fight::hitExp(100, 3, r.random()), 117);
    EXPECT_EQ(fight::killScore(3, r.random()), 8);
    EXPECT_EQ(fight::killGold(3, r.random()), 27);
    EXPECT_EQ(fight::battleExpAfter(40, 27, r.random()), 71);
}

TEST(FightRules, GiftKindsByModeAndOutcome) {
    // In mode 0 the distance lvplay - selectId matters: at 1 and 3 the draw decides, at 7 the gift
    // is gold. The draws fit int(r * 4) with 0 read as 4: 0.3 gives 1, 0.8 gives 3 and 0.1 gives
    // 4. Modes 1 and 2 give kind 3 here whether won or lost, although 0.3 would mean 1 in mode 0.
    struct Case {
        bool won;
        int selectId, lvplay, playMode;
        float r;
        int kind;
    } cases[] = {
        {true, 5, 6, 0, 0.3f, 1},  {true, 5, 6, 0, 0.8f, 3},
        {true, 5, 6, 0, 0.1f, 4},  {true, 3, 6, 0, 0.5f, 2}, // three behind the front still draws
        {true, 2, 9, 0, 0.5f, 4},                            // far behind: gold
        {false, 5, 5, 0, 0.5f, 4},                           // a defeat: gold
        {true, 19, 9, 2, 0.3f, 3}, {false, 19, 9, 2, 0.3f, 3},
        {true, 7, 9, 1, 0.3f, 3},  {false, 1, 9, 1, 0.3f, 3},
    };
    for (const Case& c : cases) {
        // A fresh script of one number per case: a rule may draw once or not at all, but a second
        // draw fails.
        Scripted r({c.r});
        EXPECT_EQ(fight::giftKind(c.won, c.selectId, c.lvplay, c.playMode, r.random()), c.kind)
            << c.won << " " << c.selectId << "/" << c.lvplay << " mode " << c.playMode;
    }
}

TEST(FightRules, GiftAmounts) {
    // The twelve numbers are used up by the twelve calls below in this order, so a call that drew
    // twice would shift the results after it and run out at the end.
    Scripted r({0.f, kTop, 0.f, kTop, 0.5f, 0.f, kTop, 0.f, 0.f, 0.f, 0.f, kTop});
    EXPECT_EQ(fight::giftLives(r.random()), 1);
    EXPECT_EQ(fight::giftLives(r.random()), 2);
    EXPECT_EQ(fight::giftItem(24, r.random()), 24); // 0 reads as the last item
    EXPECT_EQ(fight::giftItem(24, r.random()), 23);
    EXPECT_EQ(fight::giftItem(24, r.random()), 12);
    EXPECT_EQ(fight::giftItemAmount(r.random()), 1);
    EXPECT_EQ(fight::giftItemAmount(r.random()), 1);
    // With a draw of 0 these are the lowest sums. The flag and the number both count: 2 without
    // the flag, then 10, 3 and 2 with it for 2, 1 and 0.
    EXPECT_EQ(fight::giftMoney(false, 2, r.random()), 2);
    EXPECT_EQ(fight::giftMoney(true, 2, r.random()), 10);
    EXPECT_EQ(fight::giftMoney(true, 1, r.random()), 3);
    EXPECT_EQ(fight::giftMoney(true, 0, r.random()), 2);
    EXPECT_EQ(fight::giftGold(r.random()), 29);
    Scripted none({0.5f});
    // An empty item list gives 0, which can't be mistaken for an item since those are numbered
    // from 1.
    EXPECT_EQ(fight::giftItem(0, none.random()), 0);
}

TEST(FightRules, HeroLevelsUpThroughTwoLevels) {
    auto hero = HeroObject::create();
    hero->lv = 2;
    hero->exp = 150;
    hero->expGained = 420;
    hero->upc1 = 30;
    hero->upc2 = 340;
    EXPECT_EQ(fight::levelUpHero(*hero, fight::expCurve), 2); // 570 - 200 - 350
    EXPECT_EQ(hero->lv, 4);
    EXPECT_EQ(hero->exp, 20);
    EXPECT_EQ(hero->upc1, 34);
    EXPECT_EQ(hero->upc2, 380);
}

TEST(FightRules, LevelUpStopsAtAStepOfZero) {
    int lv = 3, exp = 5000;
    EXPECT_EQ(fight::levelUp(lv, exp, [](int) { return 0; }), 0);
    EXPECT_EQ(lv, 3);
    EXPECT_EQ(exp, 5000);
    lv = 1;
    exp = 99;
    EXPECT_EQ(fight::levelUp(lv, exp, fight::expCurve), 0);
    exp = 100;
    EXPECT_EQ(fight::levelUp(lv, exp, fight::expCurve), 1);
    EXPECT_EQ(lv, 2);
    EXPECT_EQ(exp, 0);
}

TEST(FightRules, TheExperienceCurveStopsAtTheIntLimits) {
    struct Case {
        int lv, exp;
    };
    // 100 lv + 50 (lv / 3) through the game's levels; a rival's level read as it stands in its file
    // can be any int, and the curve then stops at the limit rather than wrapping round.
    const Case cases[] = {{0, 0},
                          {1, 100},
                          {2, 200},
                          {3, 350},
                          {9999, 1166550},
                          {20'000'000, INT_MAX},
                          {INT_MAX, INT_MAX},
                          {-3, -350},
                          {INT_MIN, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(fight::expCurve(c.lv), c.exp) << c.lv;
}

engine::RefPtr<engine::Node> at(float x, float y, int tag = 0) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(x, y);
    node->setTag(tag);
    return node;
}

TEST(FightRules, AFighterStrikesTheFirstInRangeElseMakesForTheNearest) {
    // From the origin with a reach of 50: the second foe (40 away) is the first in range, though the
    // third is nearer; without it, the nearest is the third.
    std::vector<engine::RefPtr<engine::Node>> foes = {at(90, 0, 1), at(0, 40, 2), at(30, 0, 3),
                                                      at(-30, 0, 4)};
    fight::Target<engine::Node> t = fight::findTarget({0, 0}, 50.f, foes);
    ASSERT_NE(t.inRange, nullptr);
    EXPECT_EQ(t.inRange->getTag(), 2);
    t = fight::findTarget({0, 0}, 20.f, foes);
    EXPECT_EQ(t.inRange, nullptr);
    ASSERT_NE(t.nearest, nullptr);
    EXPECT_EQ(t.nearest->getTag(), 3); // 3 and 4 are as near: the earlier
    // A reach is "closer than": a foe exactly at it is made for, not struck.
    t = fight::findTarget({0, 0}, 30.f, foes);
    EXPECT_EQ(t.inRange, nullptr);

    // The passed-by are neither struck nor made for; when all are, there is no target.
    auto twoAndThree = [](const engine::Node& n) { return n.getTag() == 3 || n.getTag() == 2; };
    t = fight::findTarget({0, 0}, 20.f, foes, twoAndThree);
    ASSERT_NE(t.nearest, nullptr);
    EXPECT_EQ(t.nearest->getTag(), 4);
    t = fight::findTarget({0, 0}, 500.f, foes, [](const engine::Node&) { return true; });
    EXPECT_EQ(t.inRange, nullptr);
    EXPECT_EQ(t.nearest, nullptr);
}

} // namespace

namespace {

// The opponents' figure the line-up shows, worked by hand from the monsters rollMonster makes with
// every draw at 0.5 (attack 3L + 15, health 10L + 225, the boss twice and four times that), 90
// frames between strikes plus the 30 of the attack.
// The steering's impulse is worked with a square root and quotients only, so its bits are the same
// in every build; a maths library call or a fused multiply-add in it would move them.
TEST(FightRules, TheSteeringImpulseIsTheSameBitForBitInEveryBuild) {
    struct Case {
        float dx, dy, speed;
        uint32_t x, y;
    };
    for (const Case& c : std::initializer_list<Case>{{3.f, -7.f, 0.15f, 0x3d720626u, 0x3e0d2e41u},
                                                     {-120.5f, 33.25f, 1.2f, 0xbf94110au, 0xbea36d19u},
                                                     {0.75f, 410.f, 0.15f, 0x398fdbfau, 0xbe19998au},
                                                     {-2.f, -2.f, 0.15f, 0xbdd93924u, 0x3dd93924u}}) {
        const engine::Vec2 step = fight::unitToward(c.dx, c.dy, c.speed);
        uint32_t x = 0;
        uint32_t y = 0;
        std::memcpy(&x, &step.x, sizeof x);
        std::memcpy(&y, &step.y, sizeof y);
        EXPECT_EQ(x, c.x) << c.dx << ", " << c.dy << std::hex << ": " << x;
        EXPECT_EQ(y, c.y) << c.dx << ", " << c.dy << std::hex << ": " << y;
        // The same heading as the sine and cosine of the angle, to their last bits.
        const float angle = std::atan2(c.dx, c.dy);
        EXPECT_NEAR(step.x, std::sin(angle) * c.speed, 1e-6f * c.speed);
        EXPECT_NEAR(step.y, -std::cos(angle) * c.speed, 1e-6f * c.speed);
    }
    // On its target a fighter heads down the screen, as the angle of zero made it.
    const engine::Vec2 still = fight::unitToward(0.f, 0.f, 0.15f);
    EXPECT_EQ(still.x, 0.f);
    EXPECT_EQ(still.y, -0.15f);
}

TEST(FightRules, TheStrengthLineUsesTheFightsOwnNumbers) {
    struct Case {
        const char* battle;
        int level, count;
        bool boss;
        int strength;
    };
    const Case cases[] = {
        {"stage 1-1: two monsters", 1, 2, false, 92},     // sqrt(2 x 9 x 2 x 235)
        {"stage 3-4: three monsters", 12, 3, false, 281}, // sqrt(3 x 25.5 x 3 x 345)
        {"the boss at level 12", 12, 1, true, 265},       // sqrt(51 x 1380)
        {"ranking row at level 63", 63, 5, false, 1477},  // sqrt(5 x 102 x 5 x 855)
        {"no monsters", 5, 0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fight::opponentStrength(c.level, c.count, c.boss), c.strength) << c.battle;
        // The same figure from the monsters the battle rolls when every draw is 0.5.
        std::vector<fight::Fighter> side;
        for (int i = 0; i < c.count; ++i) {
            const fight::MonsterStats s = fight::rollMonster(i, c.level, c.boss, [] { return 0.5f; });
            side.push_back({s.attack, s.maxHp, s.attackDelay});
        }
        EXPECT_EQ(fight::sideStrength(side.data(), side.size()), c.strength) << c.battle;
    }

    // The two starting heroes (as the battle clamps them) against those fights.
    engine::RefPtr<HeroObject> zhou = HeroObject::create(), van = HeroObject::create();
    zhou->upc1 = 15, zhou->upc2 = 612, zhou->upc3 = 120;
    van->upc1 = 13, van->upc2 = 504, van->upc3 = 110;
    const fight::Fighter pair[] = {fight::heroFighter(*zhou), fight::heroFighter(*van)};
    const int team = fight::sideStrength(pair, 2);
    EXPECT_EQ(team, 114); // sqrt((6 + 5.57) x 1116)
    EXPECT_FALSE(fight::clearlyWeaker(team, fight::opponentStrength(1, 2, false)));
    EXPECT_TRUE(fight::clearlyWeaker(team, fight::opponentStrength(12, 1, true)));
    EXPECT_TRUE(fight::clearlyWeaker(team, fight::opponentStrength(63, 5, false)));
    // A hero's interval is clamped as on the field: 300 frames count as 120.
    zhou->upc3 = 300;
    EXPECT_EQ(fight::heroFighter(*zhou).interval, 120);
    // Clearly weaker means below four fifths.
    EXPECT_FALSE(fight::clearlyWeaker(80, 100));
    EXPECT_TRUE(fight::clearlyWeaker(79, 100));
}

} // namespace
