/*
 * Plays a scripted player through the stages without a screen and prints what each stage took and
 * earned. main() reads the options and calls play() for one seed after another; play() builds a
 * Player, whose loop alternates city(), which collects income and spends it, with fight(), which
 * runs one battle and books its result. Both work on the same sect, heroes, items and clock, and
 * both write to the StageReport of the stage in play. prepare() must come before play(), since the
 * Player's constructor loads its content files.
 */
#include "app/ProgressionSim.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "app/AppOptions.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleRun.h"
#include "game/battle/QuietControl.h"
#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/heroes/openwin.h"
#include "game/platform/Seams.h"
#include "game/rules/BattleRules.h"
#include "game/rules/FarmRules.h"
#include "game/rules/FightRules.h"
#include "game/rules/HeroRules.h"

namespace {

constexpr int kPlots = 12;
// Converts battle frames to seconds, so 1800 frames are 30 s, and gives dps() its strikes per
// second.
constexpr double kFps = 60.0;
// The frames an attack's animation adds to a unit's rest between strikes, for the power measure.
constexpr double kAnimationFrames = 30.0;
// Counted from the moment the gift is collected, so time that passes between its being ready and
// the next visit to the city is lost.
constexpr int kGiftSeconds = 100;
// The first sect kind: heroes 1 and 4 to start with (the kinds differ only in their pair).
constexpr int kSectType = 1;
constexpr int kStartMoney = 200;
constexpr int kStartGold = 1000;

// A plain function around the member function, so that it can be passed to fight::levelUp() and
// fight::levelUpHero() as their experience table.
int getExp(int lv) {
    return QuietControl().getExp(lv);
}

// One tree plot. ripeAt is a time on the Player's clock in seconds, so 0 means ripe from the
// start.
struct Plot {
    int kind = 0; // 0: empty
    int left = 0; // harvests left
    double ripeAt = 0;
};

// The result of outfit(): a plan, not a change to the heroes or items. The pointers in lineUp are
// borrowed from the Player's heroes_, and worn runs parallel to lineUp.
struct Gear {
    std::vector<HeroObject*> lineUp;
    // The item id each line-up hero wears in slots 1..3 (0: none).
    std::vector<std::array<int, roster::kSlots>> worn;
    // Items held but worn by nobody (item index, number), to be sold.
    std::vector<std::pair<std::size_t, int>> spare;
    // What the spare items would sell for together. buyBest() takes it off the price of an offer
    // made in gold.
    long long spareGold = 0;
    double power = 0;
};

// One run's whole state and its rules of play. A Player is good for one play(), as the clock, the
// sect and the bag carry on from wherever they stand.
class Player {
public:
    Player(long seed, std::ostream* trace) : seed_(seed), trace_(trace) {
        // Must come before the first randomUnit(), which is the draw for the trees below;
        // otherwise the same seed would not give the same run.
        seedRandom(seed);
        heroes_ = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
        items_ = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
        achievements_ = GameFiles::readApps(GameFiles::loadContent(GameFiles::kWinFile));
        sect_ = MPObject::create();
        sect_->id = 1;
        sect_->iscreate = true;
        sect_->type = kSectType;
        sect_->lv = 1;
        sect_->lvplay = 1;
        sect_->money = kStartMoney;
        sect_->gold = kStartGold;
        // As founding a slot does: the sect's pair with three lives, a sword and two robes, and the
        // map's trees (kinds drawn 1..5, the first six ripe).
        for (auto& h : heroes_) {
            // A count of -1 marks a hero who is not owned. outfit() takes heroes with a count of 0
            // or more, so one with no lives left still lines up.
            h->count = (h->id == kSectType || h->id == kSectType + 3) ? 3 : -1;
            h->lv = 1;
            h->exp = 0;
            h->status = 0;
        }
        for (auto& item : items_)
            item->count = item->id == 1 ? 1 : item->id == 9 ? 2 : 0;
        for (int i = 0; i < kPlots; ++i) {
            // Keeps the draw below 1, since a draw of exactly 1 would give kind 6. A draw of 0.5
            // gives 1 + 2.5 = 3.5, cut to kind 3.
            const float r = std::min(randomUnit(), std::nextafter(1.0f, 0.0f));
            Plot& p = plots_[static_cast<std::size_t>(i)];
            p.kind = static_cast<int>(1.0f + 5.0f * r);
            p.left = 1;
            // Trees from the seventh on wait two stages, where a newly planted one waits three.
            // With a stage of 59 s that is 2 x 60 = 120 s.
            p.ripeAt = i < 6 ? 0 : 2.0 * (farm::stageSeconds(p.kind, 0) + 1);
        }
    }

    // Plays until sub-level lastSubLevel is beaten or the battle limit is reached. The limit is
    // what ends a run whose player is stuck on a battle he cannot win.
    ProgressionRun play(int lastStage) {
        ProgressionRun run;
        run.seed = seed_;
        const int lastSubLevel = lastStage * battle::kSubLevels;
        for (int s = 1; s <= lastStage; ++s) {
            // The reports are all made before the loop, so the vector does not grow while a
            // reference into it is in use.
            run.stages.emplace_back();
            run.stages.back().stage = s;
        }
        while (sect_->lvplay <= lastSubLevel && battles_ < ProgressionSim::kMaxBattles) {
            // Sub-levels count from 1, hence the - 1: the first kSubLevels of them share index 0.
            // The reference is taken before the battle, so a win that opens the next stage is
            // still booked to the stage it was fought in.
            StageReport& stage =
                run.stages[static_cast<std::size_t>((sect_->lvplay - 1) / battle::kSubLevels)];
            city(stage);
            int mode = fight::kStage;
            // The boss goes before the ranking when both are due, and the ranking then gets the
            // next turn. The cooldown runs from the start of the fight, not its end.
            if (clock_ >= nextBoss_) {
                mode = fight::kBoss;
                nextBoss_ = clock_ + battle::kFightCooldown;
            } else if (clock_ >= nextRanking_) {
                mode = fight::kRanking;
                nextRanking_ = clock_ + battle::kFightCooldown;
            }
            fight(mode, stage);
        }
        // False means that the battle limit ended the run.
        run.finished = sect_->lvplay > lastSubLevel;
        run.minutes = clock_ / 60.0;
        run.battles = battles_;
        return run;
    }

private:
    // --- power -----------------------------------------------------------------------------------

    static double dps(int attack, int interval) {
        // Damage per second: with an attack of 10 and a rest of 30 frames, 10 x 60 / (30 + 30) =
        // 10.
        return attack * kFps / (fight::heroInterval(interval) + kAnimationFrames);
    }
    // Weighs a hero without gear, because the line-up is chosen before any gear is handed out.
    static double soloPower(const HeroObject& h) { return dps(h.upc1, h.upc3) * h.upc2; }

    int openSlots() const {
        int open = 0;
        for (int slot = 1; slot <= battle::kSlots; ++slot)
            if (!battle::slotLocked(slot, sect_->lv)) ++open;
        return open;
    }

    // The strongest owned heroes in the open slots; each slot of gear goes best first (by price) to
    // the strongest hero; what is left over is spare.
    Gear outfit() const {
        // Works everything out anew from the current counts and stats. tryOffer() depends on this:
        // it changes one value, calls outfit() and sees the effect at once.
        Gear g;
        for (const auto& h : heroes_)
            if (h->count >= 0) g.lineUp.push_back(h.get());
        // The stable sort keeps heroes of equal power in file order, so the same state gives the
        // same line-up.
        std::stable_sort(g.lineUp.begin(), g.lineUp.end(), [](const HeroObject* a, const HeroObject* b) {
            return soloPower(*a) > soloPower(*b);
        });
        if (static_cast<int>(g.lineUp.size()) > openSlots())
            g.lineUp.resize(static_cast<std::size_t>(openSlots()));
        g.worn.assign(g.lineUp.size(), {0, 0, 0});
        std::vector<int> held(items_.size());
        // A working copy of the bag: handing out gear lowers these numbers and leaves the real
        // counts alone. Negative counts are read as 0.
        for (std::size_t i = 0; i < items_.size(); ++i)
            held[i] = std::max(0, items_[i]->count);
        for (int slot = 1; slot <= roster::kSlots; ++slot) {
            std::vector<std::size_t> kinds;
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (items_[i]->type == slot && held[i] > 0) kinds.push_back(i);
            std::stable_sort(kinds.begin(), kinds.end(), [this](std::size_t a, std::size_t b) {
                return roster::salePrice(*items_[a]) > roster::salePrice(*items_[b]);
            });
            // next runs on across the item kinds, so a hero gets one item per slot. With three
            // heroes, two copies of the dearest item and three of a cheaper one, the first two
            // heroes wear the dear one, the third the cheaper, and two copies stay spare.
            std::size_t next = 0;
            for (std::size_t k : kinds)
                while (held[k] > 0 && next < g.lineUp.size()) {
                    g.worn[next++][static_cast<std::size_t>(slot - 1)] = items_[k]->id;
                    --held[k];
                }
        }
        double attack = 0, health = 0;
        for (std::size_t h = 0; h < g.lineUp.size(); ++h) {
            const HeroObject& hero = *g.lineUp[h];
            int upc1 = hero.upc1, upc2 = hero.upc2, upc3 = hero.upc3;
            for (int id : g.worn[h])
                if (id > 0) {
                    // Items are looked up by id - 1, which needs the item file to list ids 1, 2, 3
                    // and so on without gaps. Heroes are found the same way in fight().
                    const ItemObject& item = *items_[static_cast<std::size_t>(id - 1)];
                    upc1 += item.upc1;
                    upc2 += item.upc2;
                    // Subtracted, unlike the other two, because upc3 goes into dps() as the
                    // interval between strikes.
                    upc3 -= item.upc3;
                }
            attack += dps(upc1, upc3);
            health += upc2;
        }
        // The product of the team's sums, not a sum of solo powers. Two heroes with 10 damage per
        // second and 100 health each make 20 x 200 = 4000, while one alone makes 1000, so filling
        // an open slot weighs heavily.
        g.power = attack * health;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (held[i] > 0) {
                g.spare.emplace_back(i, held[i]);
                g.spareGold += static_cast<long long>(held[i]) * roster::salePrice(*items_[i]);
            }
        return g;
    }

    // Sells what outfit() leaves unworn; that list is worked out once, before the first sale. The
    // income is booked as giftItemGold whatever the item's source, so gear displaced by a purchase
    // counts there as well.
    void sellSpare(StageReport& stage) {
        for (const auto& [index, n] : outfit().spare)
            for (int i = 0; i < n; ++i) {
                stage.giftItemGold += roster::salePrice(*items_[index]);
                roster::sellFromBag(*sect_, *items_[index]);
            }
    }

    // --- spending --------------------------------------------------------------------------------

    struct Offer {
        // The kind decides which fields matter: item for Item, hero for Summon, hero and gemSlot
        // for Gem.
        enum Kind { Item, Summon, Gem } kind = Item;
        HeroObject* hero = nullptr;
        std::size_t item = 0;
        int gemSlot = 0;
        bool inMoney = false;
        int cost = 0;
        // Left at 0 by offers() and filled in by buyBest().
        double gain = 0, perCost = 0;
    };

    // What the offer would add to the team's power, and the gold its leftovers would sell for.
    std::pair<double, long long> tryOffer(const Offer& o, double before) {
        // Each case makes the change on the live objects, measures the outfit and undoes the
        // change. An early return between the two would leave the player with something he has not
        // paid for.
        switch (o.kind) {
        case Offer::Item: {
            items_[o.item]->count += 1;
            const Gear g = outfit();
            items_[o.item]->count -= 1;
            return {g.power - before, g.spareGold};
        }
        case Offer::Summon: {
            // The old count is put back as it was, since for a hero not yet owned it is -1 and
            // taking 1 off again would give 0, which counts as owned.
            const int was = o.hero->count;
            o.hero->count = 1;
            const Gear g = outfit();
            o.hero->count = was;
            return {g.power - before, g.spareGold};
        }
        case Offer::Gem: {
            // The step is added to the hero's own stats because outfit() reads those and not the
            // gem levels.
            const roster::GemStep step = roster::gemStep(o.gemSlot);
            o.hero->upc1 += step.upc1;
            o.hero->upc2 += step.upc2;
            const Gear g = outfit();
            o.hero->upc1 -= step.upc1;
            o.hero->upc2 -= step.upc2;
            return {g.power - before, g.spareGold};
        }
        }
        return {0, 0};
    }

    // Lists items and gems whether or not the sect can pay for them; buyBest() relies on that to
    // save up for the best one.
    std::vector<Offer> offers() const {
        std::vector<Offer> all;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const roster::Price price = roster::shopPrice(*items_[i]);
            // An amount of 0 or less means that the shop does not sell the item.
            if (price.amount > 0) all.push_back({Offer::Item, nullptr, i, 0, price.inMoney, price.amount});
        }
        // For example, a hero at 500 gold and 50 money is left out while the sect has 49 money, so
        // no gold is held back for a hero who could not be recruited yet.
        if (HeroObject* next = roster::summonOffer(heroes_)) {
            // A hero with a gold price waits for its money too; one without is bought with money.
            if (next->priceog > 0 && sect_->money >= next->priceom)
                all.push_back({Offer::Summon, next, 0, 0, false, next->priceog});
            else if (next->priceog <= 0 && next->priceom > 0)
                all.push_back({Offer::Summon, next, 0, 0, true, next->priceom});
        }
        // Gems are offered for heroes in the present line-up, as a gem on a hero left out would
        // cost gold without helping the team now.
        for (HeroObject* h : outfit().lineUp) {
            if (!roster::buysLives(*h)) continue;
            for (int slot = 1; slot <= roster::kGemSlots; ++slot)
                if (!roster::gemAtLimit(*h, slot))
                    all.push_back(
                        {Offer::Gem, h, 0, slot, false, roster::gemCost(roster::gemLevel(*h, slot))});
        }
        return all;
    }

    // The best offer in one currency by power per cost; true when it was bought.
    bool buyBest(bool inMoney, StageReport& stage) {
        const double before = outfit().power;
        Offer best;
        bool found = false;
        for (Offer o : offers()) {
            if (o.inMoney != inMoney) continue;
            const auto [gain, spareGold] = tryOffer(o, before);
            // Drops whatever does not make the team stronger, such as another copy of an item that
            // nobody would wear.
            if (gain <= 0) continue;
            o.gain = gain;
            // A gold offer is charged less what it frees for sale: at 300 gold with leftovers
            // worth 100 it counts as 200. The floor of 1 avoids dividing by zero or by a negative
            // number when the leftovers are worth the price or more. Money offers keep their full
            // cost, because leftovers sell for gold.
            const double net = inMoney ? o.cost : std::max(1.0, static_cast<double>(o.cost - spareGold));
            o.perCost = gain / net;
            // The strict comparison keeps the first of equal offers, in the order of offers():
            // items, then the summon, then gems.
            if (!found || o.perCost > best.perCost) {
                best = o;
                found = true;
            }
        }
        // False ends the loop in city(), here because nothing would help and below because the
        // best offer could not be bought.
        if (!found) return false;
        // Saving up for it: nothing cheaper is bought meanwhile.
        bool bought = false;
        switch (best.kind) {
        case Offer::Item:
            bought = roster::buyItem(*items_[best.item], *sect_);
            break;
        case Offer::Summon:
            bought = roster::recruit(*best.hero, *sect_);
            break;
        case Offer::Gem:
            bought = roster::upgradeGem(*best.hero, *sect_, best.gemSlot);
            break;
        }
        if (bought) {
            // Traced after the upgrade, so the gem level printed is the one just reached.
            if (trace_ != nullptr) tracePurchase(best);
            sellSpare(stage);
            ++purchases_[best.kind];
        }
        return bought;
    }

    void tracePurchase(const Offer& o) const {
        *trace_ << "  " << fixedText(clock_) << " s  buys ";
        switch (o.kind) {
        case Offer::Item:
            *trace_ << "item " << items_[o.item]->id;
            break;
        case Offer::Summon:
            *trace_ << "hero " << o.hero->id;
            break;
        case Offer::Gem:
            *trace_ << "gem " << o.gemSlot << " of hero " << o.hero->id << " to level "
                    << roster::gemLevel(*o.hero, o.gemSlot);
            break;
        }
        *trace_ << " for " << o.cost << (o.inMoney ? " money" : " gold") << "\n";
    }

    // One line a battle: when it ended (game seconds), what, the line-up as
    // "hero:level[item+item+item]", the team's and the opponents' strength as the line-up screen
    // weighs them, and how it went.
    void traceBattle(int mode, int selectId, const BattleSetup& setup, const Gear& g, bool won,
                     double seconds) const {
        // Indexed by the battle mode, so the order must follow the values of the fight modes; a
        // mode outside 0..2 is printed as a question mark.
        static const char* const kKinds[] = {"stage", "ranking", "boss"};
        std::vector<fight::Fighter> team;
        *trace_ << fixedText(clock_) << " s  " << (mode >= 0 && mode <= 2 ? kKinds[mode] : "?") << " "
                << selectId << "  ";
        for (std::size_t i = 0; i < g.lineUp.size(); ++i) {
            // Reads the battle's copies, which carry the gear's bonuses, and not the heroes in g,
            // who do not.
            const HeroObject& copy = *setup.roster[static_cast<std::size_t>(g.lineUp[i]->id - 1)];
            team.push_back(fight::heroFighter(copy));
            *trace_ << (i > 0 ? " " : "") << copy.id << ":" << copy.lv << "[";
            for (std::size_t k = 0; k < g.worn[i].size(); ++k)
                *trace_ << (k > 0 ? "+" : "") << g.worn[i][k];
            *trace_ << "]";
        }
        const int strength = fight::sideStrength(team.data(), team.size());
        const int opponents =
            fight::opponentStrength(selectId, battle::monsterCount(mode, selectId), mode == fight::kBoss);
        *trace_ << "  strength " << strength << " against " << opponents << "  " << (won ? "won" : "lost")
                << " in " << fixedText(seconds) << " s  gold " << sect_->gold << " money " << sect_->money
                << "\n";
    }

    static std::string fixedText(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }

    // --- the city between battles ----------------------------------------------------------------

    void city(StageReport& stage) {
        // A draw of 0.25 gives 125 gold. The gift is ready on the first visit, as giftReadyAt_
        // starts at 0.
        if (clock_ >= giftReadyAt_) {
            const int gold = static_cast<int>(100.f + 100.f * randomUnit());
            sect_->gold += gold;
            stage.generatorGold += gold;
            giftReadyAt_ = clock_ + kGiftSeconds;
        }
        // Harvests first and plants second, so a plot emptied in this pass can be replanted in the
        // same pass. A ripe tree gives one harvest a visit however long it has waited.
        for (Plot& p : plots_) {
            if (p.kind > 0 && clock_ >= p.ripeAt) {
                const int gold = farm::harvestGold(p.kind, 0);
                sect_->gold += gold;
                stage.harvestGold += gold;
                if (--p.left <= 0)
                    p.kind = 0;
                else
                    p.ripeAt = clock_ + 3.0 * (farm::stageSeconds(p.kind, 0) + 1);
            }
            if (p.kind == 0) {
                // Goes down from the highest kind to the first one the sect's level allows,
                // stopping at kind 1. If that kind is too dear the plot stays empty until a later
                // visit; no cheaper one is tried.
                int kind = farm::kKinds;
                while (kind > 1 && sect_->lv < farm::levelOf(kind))
                    --kind;
                if (sect_->gold >= farm::priceOf(kind)) {
                    sect_->gold -= farm::priceOf(kind);
                    // Planting is booked against the harvest, so a stage that plants more than it
                    // reaps shows a negative figure.
                    stage.harvestGold -= farm::priceOf(kind);
                    p.kind = kind;
                    // A tree gives as many harvests as its kind number: kind 3 is reaped three
                    // times before the plot is empty.
                    p.left = kind;
                    p.ripeAt = clock_ + 3.0 * (farm::stageSeconds(kind, 0) + 1);
                }
            }
        }
        for (auto& a : achievements_) {
            // isget makes an achievement pay once. The test reads the sect as it stands, with the
            // gift and harvest above already added.
            if (a->isget || !openwin::isMet(static_cast<int>(a->id), *sect_)) continue;
            a->isget = true;
            sect_->money += a->upc1;
            sect_->gold += a->upc2;
            stage.achievementGold += a->upc2;
            // Here gold is not an amount but the id of an item to give, counted from 1; 0 or an id
            // past the end of the list gives none.
            if (a->gold >= 1 && static_cast<std::size_t>(a->gold) <= items_.size())
                items_[static_cast<std::size_t>(a->gold - 1)]->count += 1;
        }
        // Sold before the buying starts, so that the gold is there to spend and the spareGold of
        // an offer is what that offer itself frees.
        sellSpare(stage);
        // Gold is spent before money. Each loop goes on until no offer helps or the best one
        // cannot be bought, and the work is done in the condition.
        while (buyBest(false, stage)) {
        }
        while (buyBest(true, stage)) {
        }
    }

    // --- a battle and its result -----------------------------------------------------------------

    void fight(int mode, StageReport& stage) {
        const Gear g = outfit();
        BattleSetup setup;
        setup.playMode = mode;
        setup.lvplay = sect_->lvplay;
        // A ranking fight is chosen by the sect's level, the stage and boss fights by the
        // sub-level reached.
        setup.selectId = mode == fight::kRanking ? sect_->lv : sect_->lvplay;
        // updatehero() wants a sect as well as a hero. A throwaway one is passed so that putting
        // on gear for a battle cannot touch the real sect.
        auto quiet = MPObject::create();
        for (const auto& h : heroes_) {
            // The battle works on copies, so gear bonuses do not pile up on the real heroes from
            // one battle to the next. The whole list is copied in order, which keeps id - 1 valid
            // as an index.
            setup.roster.push_back(BattleRun::copyHero(*h));
            setup.roster.back()->status = 0;
        }
        std::string lineUp;
        for (std::size_t i = 0; i < g.lineUp.size(); ++i) {
            HeroObject& copy = *setup.roster[static_cast<std::size_t>(g.lineUp[i]->id - 1)];
            for (int id : g.worn[i])
                if (id > 0) roster::updatehero(copy, *quiet, +1, *items_[static_cast<std::size_t>(id - 1)]);
            // The status is the place in the line-up, counted from 1; heroes left at 0 above are
            // not in it.
            copy.status = static_cast<int>(i) + 1;
            char text[64];
            std::snprintf(text, sizeof text, "%s%d:%d", lineUp.empty() ? "" : " ", copy.id, copy.lv);
            lineUp += text;
        }
        BattleRun run(setup);
        // Gives each battle of a run its own seed: run seed 2 at battle 7 uses 200006 + 7 =
        // 200013. The wide step keeps neighbouring runs from sharing battle seeds.
        const BattleOutcome out = run.fight(seed_ * 100003 + battles_);
        ++battles_;
        const double seconds = static_cast<double>(out.frames) / kFps;
        // Adds a flat time for the screens around a battle. This is the one place where the clock
        // moves, so trees, gifts and cooldowns advance by battles alone.
        clock_ += seconds + ProgressionSim::kScreenSeconds;
        // A battle that stopped without an end counts as lost.
        const bool won = out.ended && out.won;
        if (trace_ != nullptr) traceBattle(mode, setup.selectId, setup, g, won, seconds);

        // The result screen's rules, in its order.
        const int selectId = out.selectId;
        if (won) {
            // Stage progress is made here alone, and before giftKind() is called: after a win at
            // sub-level 7 that call sees selectId 7 and lvplay 8.
            if (mode == fight::kStage && selectId == sect_->lvplay) sect_->lvplay = selectId + 1;
            sect_->win += 1;
        } else {
            sect_->lost += 1;
        }
        switch (fight::giftKind(won, selectId, sect_->lvplay, mode, randomUnit)) {
        case fight::kGiftLives:
            // The lives are not booked, but the call is handed the shared random source, so
            // leaving it out could shift the later draws of the run.
            fight::giftLives(randomUnit);
            break;
        case fight::kGiftItem: {
            const int index = fight::giftItem(items_.size(), randomUnit);
            const int n = fight::giftItemAmount(randomUnit);
            // The index counts from 1, and a lower one gives nothing. What the line-up does not
            // wear is sold on the next visit to the city.
            if (index >= 1) items_[static_cast<std::size_t>(index - 1)]->count += n;
            break;
        }
        case fight::kGiftMoney:
            sect_->money += fight::giftMoney(won, mode, randomUnit);
            break;
        default: {
            const int gold = fight::giftGold(randomUnit);
            sect_->gold += gold;
            stage.giftGold += gold;
            break;
        }
        }
        sect_->gold += out.gold;
        stage.killGold += out.gold;
        sect_->exp += out.exp;
        stage.exp += out.exp;
        // Comes after the battle's experience has been added. The new level counts from the next
        // city() on, for slots, trees and ranking fights.
        fight::levelUp(sect_->lv, sect_->exp, getExp);
        for (const HeroExp& earned : out.heroExp) {
            // The experience goes to the real hero, not to the battle's copy, which is thrown
            // away. expGained has to be set first, as levelUpHero() is given nothing but the hero
            // and the table.
            HeroObject& hero = *heroes_[static_cast<std::size_t>(earned.id - 1)];
            hero.expGained = earned.exp;
            fight::levelUpHero(hero, getExp);
        }

        switch (mode) {
        case fight::kBoss:
            ++stage.bosses;
            stage.bossWins += won ? 1 : 0;
            stage.bossFight.push_back(seconds);
            break;
        case fight::kRanking:
            ++stage.rankings;
            stage.rankingWins += won ? 1 : 0;
            break;
        default:
            ++stage.fought;
            stage.won += won ? 1 : 0;
            stage.fight.push_back(seconds);
            // True when the win was on a stage's last sub-level. With 10 sub-levels a stage,
            // beating number 10 makes lvplay 11, and (11 - 1) % 10 is 0. A stage that is not
            // completed keeps the starting values of these four fields.
            if (won && (sect_->lvplay - 1) % battle::kSubLevels == 0) {
                stage.lineUp = lineUp;
                stage.minutesAtEnd = clock_ / 60.0;
                stage.battlesAtEnd = battles_;
                stage.sectLevel = sect_->lv;
            }
            break;
        }
    }

    long seed_;
    std::ostream* trace_;
    // Kept in file order, with id n at index n - 1; sorting this list or items_ would break the
    // look-ups by id.
    std::vector<engine::RefPtr<HeroObject>> heroes_;
    std::vector<engine::RefPtr<ItemObject>> items_;
    std::vector<engine::RefPtr<AppObject>> achievements_;
    engine::RefPtr<MPObject> sect_;
    std::array<Plot, kPlots> plots_{};
    // A new sect's boss gate and ranking open their first fights once it has played ten minutes,
    // as a new player takes the first stage before them.
    double clock_ = 0, nextBoss_ = battle::kFightCooldown, nextRanking_ = battle::kFightCooldown,
           giftReadyAt_ = 0;
    int battles_ = 0;
    std::map<int, int> purchases_;
};

std::string fixed(double value, int decimals = 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// 3 of 4 gives "75 %". A whole of 0 or less gives a dash, so a stage without fights does not
// divide by zero.
std::string percent(long long part, long long whole) {
    return whole > 0 ? fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole)) + " %" : "-";
}

std::string ratio(int won, int fought) {
    return std::to_string(won) + "/" + std::to_string(fought);
}

// printRun() and printSummary() both write their cells in this order, so a new column has to be
// added in all three places.
const char* kHeader =
    "| stage | line-up (hero:level) | stage won/fought | win | median fight s | boss won/fought | "
    "ranking won/fought | gold: kills | gift gold | items sold | city gift | trees | achievements | "
    "sect exp | sect lv | minutes | battles |\n"
    "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";

} // namespace

// Takes its own copy because it sorts. An even count gives the mean of the middle two, so 4, 1, 3,
// 2 gives 2.5; an empty list gives 0.
double ProgressionSim::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

bool ProgressionSim::prepare(const std::string& assetsDir, std::ostream& err) {
    const std::string assets = resolveAssetsDir(assetsDir);
    if (assets.empty()) {
        err << "sect simulate: no assets folder found; give --assets DIR\n";
        return false;
    }
    // The search path has to be set before loadAssets() and before a Player is made, since both
    // load after it.
    engine::FileUtils::getInstance()->setSearchPaths({assets});
    battle::loadAssets(1);
    return true;
}

// A new Player for each call starts the clock, sect and bag afresh; trace may be null for a silent
// run.
ProgressionRun ProgressionSim::play(long seed, int lastStage, std::ostream* trace) {
    if (trace != nullptr) *trace << "seed " << seed << "\n";
    return Player(seed, trace).play(lastStage);
}

void ProgressionSim::printRun(const ProgressionRun& run, std::ostream& out) {
    out << "seed " << run.seed << ": " << (run.finished ? "finished" : "stopped") << " in "
        << fixed(run.minutes, 1) << " minutes, " << run.battles << " battles\n\n"
        << kHeader;
    // Stages the run did not reach are printed too, with a dash for their win rate.
    for (const StageReport& s : run.stages) {
        std::vector<double> all = s.fight;
        out << "| " << s.stage << " | " << s.lineUp << " | " << ratio(s.won, s.fought) << " | "
            << percent(s.won, s.fought) << " | " << fixed(median(all), 1) << " | "
            << ratio(s.bossWins, s.bosses) << " | " << ratio(s.rankingWins, s.rankings) << " | " << s.killGold
            << " | " << s.giftGold << " | " << s.giftItemGold << " | " << s.generatorGold << " | "
            << s.harvestGold << " | " << s.achievementGold << " | " << s.exp << " | " << s.sectLevel << " | "
            << fixed(s.minutesAtEnd, 1) << " | " << s.battlesAtEnd << " |\n";
    }
    out << "\n";
}

void ProgressionSim::printSummary(const std::vector<ProgressionRun>& runs, std::ostream& out) {
    if (runs.empty()) return;
    std::vector<double> minutes;
    for (const ProgressionRun& r : runs)
        minutes.push_back(r.minutes);
    // The line-ups shown are the median run's.
    std::vector<std::size_t> order(runs.size());
    // Sorts indexes and not the runs themselves, so that runs.front() is still the first seed in
    // the heading.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return runs[a].minutes < runs[b].minutes; });
    // With an even number of runs this is the upper of the middle two: of 4 runs, the third
    // shortest. The median minutes printed beside it are then the mean of both, and may differ
    // from this run's own.
    const ProgressionRun& middle = runs[order[order.size() / 2]];
    int finished = 0;
    for (const ProgressionRun& r : runs)
        finished += r.finished ? 1 : 0;
    out << runs.size() << " runs from seed " << runs.front().seed << ", " << finished
        << " finished; chapter minutes median " << fixed(median(minutes), 1) << " ("
        << fixed(*std::min_element(minutes.begin(), minutes.end()), 1) << " to "
        << fixed(*std::max_element(minutes.begin(), minutes.end()), 1)
        << "); line-ups of the median run (seed " << middle.seed
        << "); gold and experience are means a run, minutes and battles medians\n\n"
        << kHeader;
    const double n = static_cast<double>(runs.size());
    long long totals[6] = {};
    for (std::size_t s = 0; s < middle.stages.size(); ++s) {
        int fought = 0, won = 0, bosses = 0, bossWins = 0, rankings = 0, rankingWins = 0;
        std::vector<double> fights, at, battles, levels;
        double gold[6] = {}, exp = 0;
        for (const ProgressionRun& r : runs) {
            if (s >= r.stages.size()) continue;
            const StageReport& st = r.stages[s];
            // Fights and wins are summed over the runs, and fight times go into one list, so a run
            // with more battles weighs more in them.
            fought += st.fought;
            won += st.won;
            bosses += st.bosses;
            bossWins += st.bossWins;
            rankings += st.rankings;
            rankingWins += st.rankingWins;
            fights.insert(fights.end(), st.fight.begin(), st.fight.end());
            at.push_back(st.minutesAtEnd);
            battles.push_back(st.battlesAtEnd);
            levels.push_back(st.sectLevel);
            // The order must match the header's gold columns and the shares printed at the end,
            // which read totals by position.
            const long long g[6] = {st.killGold,      st.giftGold,    st.giftItemGold,
                                    st.generatorGold, st.harvestGold, st.achievementGold};
            for (int k = 0; k < 6; ++k) {
                gold[k] += static_cast<double>(g[k]);
                totals[k] += g[k];
            }
            exp += static_cast<double>(st.exp);
        }
        out << "| " << s + 1 << " | " << middle.stages[s].lineUp << " | " << ratio(won, fought) << " | "
            << percent(won, fought) << " | " << fixed(median(fights), 1) << " | " << ratio(bossWins, bosses)
            << " | " << ratio(rankingWins, rankings);
        // Divided by the number of runs, including those that stopped before this stage.
        for (double g : gold)
            out << " | " << fixed(g / n);
        out << " | " << fixed(exp / n) << " | " << fixed(median(levels)) << " | " << fixed(median(at), 1)
            << " | " << fixed(median(battles)) << " |\n";
    }
    // The trees' share is net and can be negative, which lowers the sum and raises the other
    // shares.
    long long all = 0;
    for (long long t : totals)
        all += t;
    out << "\nshare of the gold earned: kills " << percent(totals[0], all) << ", gift boxes' gold "
        << percent(totals[1], all) << ", items sold (mostly gift boxes') " << percent(totals[2], all)
        << ", city gift " << percent(totals[3], all) << ", trees (net of planting) "
        << percent(totals[4], all) << ", achievements " << percent(totals[5], all) << "\n";
    std::vector<double> bossSeconds;
    for (const ProgressionRun& r : runs)
        for (const StageReport& st : r.stages)
            bossSeconds.insert(bossSeconds.end(), st.bossFight.begin(), st.bossFight.end());
    out << "boss fights: median " << fixed(median(bossSeconds), 1) << " s\n";
}

// Returns 0 after printing the summary, kUsageExit for options out of range or missing assets, or
// the status that parsing asks for.
int ProgressionSim::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ProgressionOptions o;
    CLI::App app{
        "Plays a scripted player through the chapter with the real battle and prints a table per stage.",
        "sect simulate --progression"};
    app.add_option("--runs", o.runs, "How many runs, each from the next seed")->default_val(5);
    app.add_option("--seed", o.seed, "The first run's seed")->default_val(1);
    app.add_option("--stages", o.lastStage, "Play up to this stage (1..16)")->default_val(16);
    app.add_flag("--each", o.perRun, "Print every run's own table too");
    app.add_flag("--trace", o.trace,
                 "Print every battle (line-up, gear, strengths, outcome) and purchase of every run");
    app.add_option("--assets", o.assetsDir, "The game's assets folder (default: beside the executable)");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "Accepted for the other simulate modes' sake; there is no progress bar");
    if (std::optional<int> status = parseCommandLine(app, args, out, err)) return *status;
    // The upper limit for stages is computed from the battle constants, while the help and the
    // message spell out 16; a chapter of another length needs those texts changed too.
    if (o.runs < 1 || o.runs > 1000 || o.lastStage < 1 ||
        o.lastStage > battle::kChapterSubLevels / battle::kSubLevels) {
        err << "sect simulate: --runs is 1..1000 and --stages 1..16\n";
        return kUsageExit;
    }
    // The sink holds a reference to err, so it has to be taken out on each way out from here on;
    // left in place, it could write to a stream that is gone. Lines below Warning are dropped.
    engine::setLogSink([&err](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Warning) err << line << "\n";
    });
    if (!prepare(o.assetsDir, err)) {
        engine::setLogSink({});
        return kUsageExit;
    }
    std::vector<ProgressionRun> runs;
    for (int i = 0; i < o.runs; ++i) {
        // Runs use consecutive seeds: --seed 1 with --runs 5 plays seeds 1 to 5, so a single one
        // can be repeated with --runs 1 and its own seed.
        runs.push_back(play(o.seed + i, o.lastStage, o.trace ? &out : nullptr));
        if (o.perRun) printRun(runs.back(), out);
    }
    printSummary(runs, out);
    engine::setLogSink({});
    return 0;
}
