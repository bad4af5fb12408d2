/*
 * Fights a series of seeded battles and prints the means of their outcomes. main checks the
 * options and calls run, which builds one BattleSetup, either from a save slot or from hero
 * descriptions that heroFromText turns into heroes, and then fights it once per seed. The steps in
 * run depend on each other: the search path must be set before content is loaded, and the line-up
 * must be complete before the BattleRun is made from it. Refused input is explained on `err` and
 * ends in kUsageExit.
 */
#include "app/BattleSimulator.h"

#include <CLI/CLI.hpp>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/ProgressionSim.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleRun.h"
#include "game/data/Amounts.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/rules/BattleRules.h"
#include "game/rules/FightRules.h"
#include "game/rules/HeroRules.h"

namespace {

// The message that refuses a slot in main spells out "1, 2 or 3", so it must change together with
// this number.
constexpr int kSaveSlots = 3;

// The line-up slots that can ever open (the last ones never do).
int lineUpSlots() {
    // A lock level below 0 marks a slot that never opens. main holds the number of --hero options
    // to this count.
    int open = 0;
    for (int slot = 1; slot <= battle::kSlots; ++slot)
        if (battle::slotLockLevel(slot) >= 0) ++open;
    return open;
}

// A whole number written in digits alone. One too long for an int reads as INT_MAX, so that it is
// refused as out of range rather than as no number.
bool parseInt(const std::string& text, int& out) {
    // Signs and spaces are refused along with everything else that is not a digit, so "-1" and
    // "+1" are no numbers here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Nine digits are at most 999999999, which fits an int, so stoi cannot throw for a text that
    // gets that far.
    out = text.size() > 9 ? INT_MAX : std::stoi(text);
    return true;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        parts.push_back(part);
    // getline yields no empty part after a trailing separator, so it is added here: "7+" gives "7"
    // and "", and the caller can refuse the empty one. An empty text gives no parts at all.
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

// A save file of the folder, read as it stands; never created or written.
bool readSave(const std::string& dir, const std::string& name, pugi::xml_document& doc, std::ostream& err) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    const pugi::xml_parse_result result = doc.load_file(path.c_str());
    // pugixml reports a missing file and malformed XML alike through a false result, whose
    // description tells them apart in the message.
    if (!result) {
        err << "sect simulate: cannot read " << path.string() << " (" << result.description() << ")\n";
        return false;
    }
    return true;
}

// The progress bar, on a terminal only.
void progress(std::ostream& err, int done, int total) {
    constexpr int kWidth = 30;
    // Multiplied in 64 bits, since done * 30 would overflow an int beyond some 71 million battles.
    // Half way, 50 of 100 gives 15 marks.
    const int filled = total > 0 ? static_cast<int>(std::int64_t{done} * kWidth / total) : kWidth;
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/" << total;
    // Wipes the finished bar so the next output starts on an empty line. The 54 spaces cover the
    // longest one: 33 columns for the bar, its brackets and a space, and 21 for two ten-digit
    // counts and the slash.
    if (done == total) err << "\r" << std::string(kWidth + 24, ' ') << "\r";
    err.flush();
}

} // namespace

// Hero N is taken from roster[N - 1] and item N from items[N - 1], so both lists must be in ID
// order without gaps. "1:13:7+15+21:2" is hero 1 at level 13 wearing items 7, 15 and 21 with gem
// level 2; parts left out mean level 1, nothing worn and gem level 0. `hero` is set only once
// every part has passed.
bool BattleSimulator::heroFromText(const std::string& text,
                                   const std::vector<engine::RefPtr<HeroObject>>& roster,
                                   const std::vector<engine::RefPtr<ItemObject>>& items,
                                   engine::RefPtr<HeroObject>& hero, std::string& error) {
    const std::vector<std::string> parts = split(text, ':');
    int id = 0, lv = 1, gems = 0;
    if (parts.empty() || parts.size() > 4 || !parseInt(parts[0], id)) {
        error = "a hero is ID[:LEVEL[:ITEM+ITEM...[:GEMS]]], not \"" + text + "\"";
        return false;
    }
    if (id < 1 || static_cast<std::size_t>(id) > roster.size()) {
        error =
            "there is no hero " + parts[0] + " (the heroes are 1 to " + std::to_string(roster.size()) + ")";
        return false;
    }
    // The level is settled before the gem level because it is the limit for it: "1:13::13" passes
    // and "1:13::14" does not.
    if (parts.size() > 1 && (!parseInt(parts[1], lv) || lv < 1 || lv > amounts::kMaxLevel)) {
        error =
            "the level of \"" + text + "\" is not a number from 1 to " + std::to_string(amounts::kMaxLevel);
        return false;
    }
    // A gem never rises above its hero's level.
    if (parts.size() > 3 && (!parseInt(parts[3], gems) || gems > lv)) {
        error = "the gem level of \"" + text + "\" is not a number from 0 to the hero's level " +
                std::to_string(lv);
        return false;
    }
    std::vector<const ItemObject*> worn;
    // An empty item part is allowed, so that gems can be given with nothing worn, as in "1:13::2".
    // An empty piece inside a list, as in "7+", is refused by parseInt.
    if (parts.size() > 2 && !parts[2].empty())
        for (const std::string& itemText : split(parts[2], '+')) {
            int item = 0;
            if (!parseInt(itemText, item) || item < 1 || static_cast<std::size_t>(item) > items.size()) {
                error = "there is no item \"" + itemText + "\"";
                return false;
            }
            const ItemObject* wear = items[static_cast<std::size_t>(item - 1)].get();
            // Before `::` the language looks up only namespaces, types and templates, so
            // roster::kSlots is not taken for the parameter `roster`.
            if (wear->type < 1 || wear->type > roster::kSlots) {
                error = "item " + itemText + " is worn in no slot";
                return false;
            }
            // As equipping does, one item a slot: the slot is the item's type.
            for (const ItemObject* other : worn)
                if (other->type == wear->type) {
                    error = "\"" + text + "\" wears two items in slot " + std::to_string(wear->type) +
                            "; a hero wears one item a slot";
                    return false;
                }
            worn.push_back(wear);
        }
    hero = BattleRun::geared(*roster[static_cast<std::size_t>(id - 1)], lv, worn, gems);
    hero->count = 1;
    return true;
}

// `ok` turns true only at the end, so each early return leaves it false, with the reason already
// on `err` and the totals at zero. Apart from the slot, the ranges of the numbers are left to main
// to check.
SimulateTotals BattleSimulator::run(const SimulateOptions& o, std::ostream& out, std::ostream& err,
                                    bool& ok) {
    SimulateTotals totals;
    ok = false;
    const std::string assets = resolveAssetsDir(o.assetsDir);
    if (assets.empty()) {
        err << "sect simulate: no assets folder found; give --assets DIR\n";
        return totals;
    }
    engine::FileUtils::getInstance()->setSearchPaths({assets});

    BattleSetup setup;
    setup.playMode = o.boss ? fight::kBoss : fight::kStage;
    int progressLevel = 1;
    std::string who;
    if (!o.dataDir.empty()) {
        pugi::xml_document sects, heroes;
        if (!readSave(o.dataDir, GameFiles::kSectSave, sects, err)) return totals;
        const MPObject* sect = nullptr;
        const auto all = GameFiles::readMonphai(sects);
        // The range is checked before the slot is used as an index, since slot 1 is all[0]. A slot
        // outside the list leaves `sect` null and gets the same message as one with no sect
        // created.
        if (o.slot >= 1 && static_cast<std::size_t>(o.slot) <= all.size()) sect = all[o.slot - 1].get();
        if (sect == nullptr || !sect->iscreate) {
            err << "sect simulate: slot " << o.slot << " holds no sect\n";
            return totals;
        }
        // A sect whose progress is still below 1 fights at 1, the lowest level the options allow.
        progressLevel = std::max(1, sect->lvplay);
        // The hero file is named after the sect's own id, which is why the sect file has to be
        // read first.
        if (!readSave(o.dataDir, GameFiles::slotFileName(GameFiles::kHeroSave, sect->id), heroes, err))
            return totals;
        setup.roster = GameFiles::readHeroes(heroes);
        // The name is copied into `who` here because `sect` points into `all`, which ends with
        // this block.
        who = "slot " + std::to_string(o.slot) + " (" + sect->name + ")";
    } else {
        const auto roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
        const auto items = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
        for (const auto& h : roster) {
            // Each hero of the content goes in as a copy, so that clearing its status leaves
            // `roster` as loaded for heroFromText.
            setup.roster.push_back(BattleRun::copyHero(*h));
            setup.roster.back()->status = 0;
        }
        int slot = 0;
        for (const std::string& text : o.heroes) {
            engine::RefPtr<HeroObject> hero;
            std::string error;
            if (!heroFromText(text, roster, items, hero, error)) {
                err << "sect simulate: " << error << "\n";
                return totals;
            }
            engine::RefPtr<HeroObject>& place = setup.roster[static_cast<std::size_t>(hero->id - 1)];
            // All statuses were cleared above, so one of 1 or more here can only come from an
            // earlier --hero with the same ID.
            if (place->status >= 1) {
                err << "sect simulate: hero " << hero->id << " is in the line-up twice\n";
                return totals;
            }
            // Places are numbered from 1 in the order of the --hero options.
            hero->status = ++slot;
            place = hero;
        }
        who = "the line-up given";
    }
    // Both sources mark the line-up by a status of 1 or more, so one scan serves both. The
    // pointers stay good because setup.roster is not changed after this.
    std::vector<const HeroObject*> lineUp;
    for (const auto& h : setup.roster)
        if (h->status >= 1) lineUp.push_back(h.get());
    if (lineUp.empty()) {
        err << "sect simulate: no hero in the line-up (give --hero, or a slot whose line-up is set)\n";
        return totals;
    }
    // An option left at 0 falls back to the progress: --stage 12 for a sect at progress 40 gives
    // selectId 12 and lvplay 40.
    setup.selectId = o.stage > 0 ? o.stage : progressLevel;
    setup.lvplay = o.lvplay > 0 ? o.lvplay : progressLevel;
    // False only for a boss fight with a level given. When the level is drawn, progress 5 is
    // announced below as level 15 to 24.
    setup.drawBossLevel = !(o.boss && o.stage > 0);

    battle::loadAssets();
    if (!o.boss)
        out << "stage battle at sub-level " << setup.selectId;
    else if (setup.drawBossLevel)
        out << "boss fight drawn from progress " << setup.lvplay << " (level " << setup.lvplay + 10 << " to "
            << setup.lvplay + 19 << ")";
    else
        out << "boss fight at level " << setup.selectId;
    out << ", " << who << ":";
    for (const HeroObject* h : lineUp)
        out << " " << h->id << " (lv " << h->lv << ", attack " << h->upc1 << ", health " << h->upc2 << ")";
    out << "\n";

    // isatty asks about the process's standard error, not about `err`, so the stream is compared
    // too: a caller that passes a string stream gets no bar in its text.
    const bool bar = !o.quiet && ::isatty(STDERR_FILENO) && &err == &std::cerr;
    BattleRun battle(setup);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.runs; ++i) {
        // Seed 1 with 100 runs uses the seeds 1 to 100. main has made sure that the sum stays
        // within a long.
        const BattleOutcome result = battle.fight(o.seed + i);
        ++totals.runs;
        // `won` is looked at only for a battle that ended, and the three counts add up to `runs`.
        if (!result.ended)
            ++totals.unfinished;
        else if (result.won)
            ++totals.won;
        else
            ++totals.lost;
        // 60 frames make a second of game time, so 1800 frames add 30 s. Unfinished battles count
        // here and in the means as well.
        totals.seconds += static_cast<double>(result.frames) / 60.0;
        totals.gold += result.gold;
        totals.exp += result.exp;
        for (const HeroExp& earned : result.heroExp) {
            auto it = std::find_if(totals.heroExp.begin(), totals.heroExp.end(),
                                   [&](const SimulateTotals::Hero& h) { return h.id == earned.id; });
            // Inserting may move the vector's storage, so `it` is taken anew from insert before it
            // is used.
            if (it == totals.heroExp.end()) it = totals.heroExp.insert(it, {earned.id, 0});
            it->exp += earned.exp;
        }
        if (bar) progress(err, i + 1, o.runs);
    }
    // Covers the fights and the drawing of the bar, but not the loading of the assets.
    totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // With no battle run the divisor is 1, so the means come out as 0 instead of dividing by zero.
    const double n = totals.runs > 0 ? totals.runs : 1;
    char line[200];
    std::snprintf(line, sizeof line, "%d runs from seed %ld: %d won, %d lost, %d unfinished\n", totals.runs,
                  o.seed, totals.won, totals.lost, totals.unfinished);
    out << line;
    std::snprintf(
        line, sizeof line, "mean length %.1f s of game time, mean gold %.1f, mean experience %.1f\n",
        totals.seconds / n, static_cast<double>(totals.gold) / n, static_cast<double>(totals.exp) / n);
    out << line;
    // What each line-up hero earns a battle, before the result screen pays it in (balance work
    // reads levelling speed from it).
    out << "mean experience of each hero:";
    // Empty for the first hero and a comma from then on, which gives a line such as " hero 1 12.5,
    // hero 3 8.0".
    const char* comma = "";
    for (const SimulateTotals::Hero& h : totals.heroExp) {
        std::snprintf(line, sizeof line, "%s hero %d %.1f", comma, h.id, static_cast<double>(h.exp) / n);
        out << line;
        comma = ",";
    }
    out << "\n";
    std::snprintf(line, sizeof line, "%.0f battles per second\n",
                  totals.wallSeconds > 0 ? totals.runs / totals.wallSeconds : 0.0);
    out << line;
    ok = true;
    return totals;
}

int BattleSimulator::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The whole chapter played by a scripted player is a mode of its own with its own options.
    const auto progression = std::find(args.begin(), args.end(), "--progression");
    if (progression != args.end()) {
        // The switch may stand anywhere among the arguments. It is taken out and the others are
        // passed on in their order.
        std::vector<std::string> rest(args.begin(), progression);
        rest.insert(rest.end(), progression + 1, args.end());
        return ProgressionSim::main(rest, out, err);
    }
    SimulateOptions o;
    CLI::App app{"Plays battles headless with the real battle code and prints how they went.",
                 "sect simulate"};
    app.add_option("--data-dir", o.dataDir, "A save folder: fight with the line-up of its slot (only read)");
    app.add_option("--slot", o.slot, "The slot of the save folder (1..3)")->default_val(1);
    app.add_option("--hero", o.heroes,
                   "A line-up hero ID[:LEVEL[:ITEM+ITEM...[:GEMS]]], e.g. 1:13:7+15+21:2 (level 1..9999, "
                   "one item a slot, gems up to the level); repeat for more");
    // The option itself is kept so that a --stage 0 that was typed can be refused, while the 0 of
    // an absent option means the progress. --lvplay works the same way.
    CLI::Option* stage = app.add_option(
        "--stage", o.stage,
        "The sub-level fought, 1..9999 (default: the sect's progress, else 1); with --boss the boss's level");
    app.add_flag("--boss", o.boss, "A boss fight instead (its level is drawn from the progress)");
    CLI::Option* lvplay =
        app.add_option("--lvplay", o.lvplay,
                       "The progress a boss fight is drawn from, 1..9999 (default: the sect's, else 1)");
    app.add_option("--runs", o.runs, "How many battles")->default_val(100);
    // Read as text: the option parser would hold a seed too long for 64 bits at the limit.
    std::string seed = std::to_string(o.seed);
    app.add_option("--seed", seed, "The first battle's seed; each next battle takes the next");
    app.add_option("--assets", o.assetsDir, "The game's assets folder (default: beside the executable)");
    app.add_flag("--quiet", o.quiet, "No progress bar");
    if (std::optional<int> status = parseCommandLine(app, args, out, err)) return *status;
    // The numbers a save can hold, and no other: a fight outside them is not one the game plays.
    const std::string levels = " from 1 to " + std::to_string(amounts::kMaxLevel);
    // Holds the first refusal only, and the order of the checks matters: `runs` must be known to
    // be at least 1 before runs - 1 is taken from LONG_MAX. With the highest seed, one run passes
    // and two are refused, since the second would have no seed.
    std::string refused;
    // from_chars reports a value that does not fit a long instead of cutting it to the limit, and
    // `seedEnd` shows whether anything was left unread, as in "12a".
    const auto [seedEnd, seedError] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
    if (seedError != std::errc() || seedEnd != seed.data() + seed.size())
        refused = "--seed is a whole number from " + std::to_string(LONG_MIN) + " to " +
                  std::to_string(LONG_MAX) + ", not \"" + seed + "\"";
    else if (o.runs < 1)
        refused = "--runs wants at least 1";
    else if (o.seed > LONG_MAX - (o.runs - 1))
        refused = "--seed " + std::to_string(o.seed) + " leaves no seed for the last of " +
                  std::to_string(o.runs) + " runs";
    else if (o.slot < 1 || o.slot > kSaveSlots)
        refused = "--slot is 1, 2 or 3, not " + std::to_string(o.slot);
    else if (*stage && (o.stage < 1 || o.stage > amounts::kMaxLevel))
        refused = "--stage is a level" + levels + ", not " + std::to_string(o.stage);
    else if (*lvplay && (o.lvplay < 1 || o.lvplay > amounts::kMaxLevel))
        refused = "--lvplay is a progress" + levels + ", not " + std::to_string(o.lvplay);
    else if (!o.dataDir.empty() && !o.heroes.empty())
        refused = "give a save folder or heroes, not both";
    else if (static_cast<int>(o.heroes.size()) > lineUpSlots())
        refused = "a line-up holds at most " + std::to_string(lineUpSlots()) + " heroes, not " +
                  std::to_string(o.heroes.size());
    if (!refused.empty()) {
        err << "sect simulate: " << refused << "\n";
        return kUsageExit;
    }
    // A battle logs nothing a reader of the figures needs; warnings and errors still show.
    engine::setLogSink([&err](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Warning) err << line << "\n";
    });
    bool ok = false;
    run(o, out, err, ok);
    // The sink refers to the caller's `err`, so it must be replaced before main returns and that
    // stream may go away.
    engine::setLogSink({});
    // Any failure in run counts as a usage error, a missing assets folder or an unreadable save
    // among them.
    return ok ? 0 : kUsageExit;
}
