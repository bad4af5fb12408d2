// The battle's per-frame update against a bare b2World::Step of the same bodies.
//
// Three sizes of fight: a typical one (2 heroes against 2 monsters), a full line-up (8 against 5)
// and the largest (11 against 15), each played by the real battle screen (BattleRun) on the real
// map with the drawn armatures. The units are made unkillable once they stand on the field, so
// every frame is a frame of fighting: searching, steering, striking, effects. Each iteration
// steps one frame of everything else (armatures, actions, the clock; not timed) and then times
// the battle's update in its two phases: the physics step and the units' passes. The bare step is
// b2World::Step called directly on the same world, on alternate frames with the battle's own
// physics phase, so both see the same bodies in the same states. Heap allocations are counted by
// the replaced global operator new (engine/base/AllocationCounter.h), within the update and over the
// whole frame.
//
// The program ends with one line per size:
//   8 v 5: physics / bare step 1.01, update / bare step 2.10, allocations per frame 0
// Goals: physics at most 1.3 x the bare step, the whole update at most 3.0 x, no allocation.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/base/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleRun.h"
#include "game/battle/MapClass.h"
#include "game/battle/play.h"
#include "game/data/GameClass.h"
#include "game/data/GameFiles.h"

namespace {

constexpr float kFrame = static_cast<float>(engine::Director::kFixedStep);
constexpr int kUnkillable = 1 << 30;
constexpr int kWarmFrames = 3600; // long enough for the effects kept for reuse to reach their number

struct Size {
    const char* name;
    int heroes;
    int monsters;
};
constexpr Size kSizes[] = {{"2 v 2", 2, 2}, {"8 v 5", 8, 5}, {"11 v 15", 11, 15}};

struct Figures {
    double bare = 0;              // seconds per bare step
    double physics = 0;           // seconds per physics phase
    double update = 0;            // seconds per update (physics phase + the units' passes)
    double allocations = 0;       // over the whole frame
    double updateAllocations = 0; // within the battle's update
};
std::map<std::string, Figures>& figures() {
    static std::map<std::string, Figures> all;
    return all;
}

bool prepared() {
    static const bool ok = [] {
        std::error_code ec;
        const std::filesystem::path assets =
            std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        if (ec || !std::filesystem::exists(assets / "xmltumarshero.xml")) return false;
        engine::FileUtils::getInstance()->setSearchPaths({assets.string()});
        engine::setLogSink([](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning)
                std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        });
        battle::loadAssets();
        return true;
    }();
    return ok;
}

template <class Units> void makeUnkillable(Units& units) {
    for (const auto& unit : units)
        unit->hp = kUnkillable;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_Battle(benchmark::State& state, Size size) {
    if (!prepared()) {
        state.SkipWithError("no assets beside the program");
        return;
    }
    BattleSetup setup;
    setup.roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    for (const auto& hero : setup.roster)
        hero->status = hero->id <= size.heroes ? hero->id : 0;
    setup.selectId = size.monsters <= 2 ? 1 : 12;
    BattleRun run(setup);
    run.begin(1);
    play* screen = run.screen();
    BattleField* field = screen->getField();
    GameClass* game = screen->getGame();
    b2World* world = screen->getMap()->world.get();
    if (static_cast<int>(game->monsterUnits.size()) < size.monsters)
        screen->addMonter(size.monsters - static_cast<int>(game->monsterUnits.size()));
    makeUnkillable(game->heroUnits);
    makeUnkillable(game->monsterUnits);
    // The bench drives the battle's update itself, phase by phase.
    screen->unscheduleUpdate();
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < kWarmFrames; ++i) {
        director->stepFrame(kFrame);
        field->update(kFrame);
    }

    double bare = 0, physics = 0, passes = 0;
    long long bareSteps = 0, physicsSteps = 0, frames = 0, inUpdate = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        director->stepFrame(kFrame);
        const long long updateBefore = g_allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        if (frames % 2 == 0) {
            world->Step(kFrame, MapClass::kVelocityIterations, MapClass::kPositionIterations);
        } else {
            field->physicsPhase(kFrame);
        }
        const auto t1 = std::chrono::steady_clock::now();
        field->unitPhase();
        const auto t2 = std::chrono::steady_clock::now();
        inUpdate += g_allocations.load() - updateBefore;
        if (frames % 2 == 0) {
            bare += seconds(t0, t1);
            ++bareSteps;
        } else {
            physics += seconds(t0, t1);
            ++physicsSteps;
        }
        passes += seconds(t1, t2);
        ++frames;
        state.SetIterationTime(seconds(t0, t2));
        benchmark::ClobberMemory();
    }
    const long long allocations = g_allocations.load() - before;
    if (field->isOver()) state.SkipWithError("the fight ended while it was measured");

    Figures f;
    f.bare = bareSteps > 0 ? bare / static_cast<double>(bareSteps) : 0;
    f.physics = physicsSteps > 0 ? physics / static_cast<double>(physicsSteps) : 0;
    f.update = f.physics + (frames > 0 ? passes / static_cast<double>(frames) : 0);
    f.allocations = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    f.updateAllocations = frames > 0 ? static_cast<double>(inUpdate) / static_cast<double>(frames) : 0;
    figures()[size.name] = f;
    state.counters["bare_us"] = f.bare * 1e6;
    state.counters["physics_us"] = f.physics * 1e6;
    state.counters["update_us"] = f.update * 1e6;
    state.counters["allocs_per_frame"] = f.allocations;
    state.counters["allocs_per_update"] = f.updateAllocations;
    state.counters["units"] = static_cast<double>(game->heroUnits.size() + game->monsterUnits.size());
}

void registerSizes() {
    for (const Size& size : kSizes)
        benchmark::RegisterBenchmark((std::string("BM_Battle/") + size.name).c_str(), BM_Battle, size)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

void printFigures() {
    for (const Size& size : kSizes) {
        auto it = figures().find(size.name);
        if (it == figures().end() || it->second.bare <= 0) continue;
        const Figures& f = it->second;
        std::printf("%s: physics / bare step %.2f, update / bare step %.2f, allocations per frame %.2g\n",
                    size.name, f.physics / f.bare, f.update / f.bare, f.updateAllocations);
    }
    // The rest of the frame (armatures, actions, the clock) for comparison: the clock's label is
    // rebuilt once a second.
    for (const Size& size : kSizes) {
        auto it = figures().find(size.name);
        if (it == figures().end()) continue;
        std::printf("%s: whole frame, allocations per frame %.2g\n", size.name, it->second.allocations);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerSizes();
    benchmark::RunSpecifiedBenchmarks();
    printFigures();
    benchmark::Shutdown();
    return 0;
}
