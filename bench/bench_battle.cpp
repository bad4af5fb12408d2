// The battle as it is played, from its first frame to its result, against a bare b2World::Step
// of the same moving bodies.
//
// Three sizes of fight: a typical one (2 heroes against 2 monsters), a full line-up against a
// late stage's group (8 against 5) and the largest a stage brings (11 against 5), each played by
// the real battle screen (BattleRun) on the real map with the drawn armatures and the roster's own
// heroes, so units walk, strike and fall until one side is gone. One iteration is one whole
// battle with a seed of its own: the screen is built (the first frame), the heroes wait for the
// monsters' arrival, the fight runs to its end and the screen waits out its pause before it asks
// for the result screen. Every frame steps everything else (armatures, actions, the clock; not
// timed) and then times the battle's update in its two phases: the physics step and the units'
// passes. The bare step is b2World::Step of a plain world holding copies of the battle's bodies,
// set each frame to the battle world's positions, velocities and sleep (class Mirror), so both
// step the same moving bodies.
// Heap allocations are counted by the replaced global operator new
// (engine/base/AllocationCounter.h) over every frame after the first.
//
// A benchmark of a world that sleeps measures nothing, so each battle checks what it measured:
// the monsters arrived, bodies were awake and moving while it was fought, units fell, and the
// battle ended and asked for its result. A battle that fails any of these stops the benchmark
// with an error.
//
// The program ends with one line per size:
//   8 v 5: physics / bare step 1.01, update / bare step 2.10, allocations per frame 0 (...)
// Goals: physics at most 1.3 x the bare step, the whole update at most 3.0 x, no allocation.
// The line ends with the whole battle (the screen made, every frame stepped, the screen taken
// down, as `sect simulate` plays it) over its physics phase; the goal there is 1.2.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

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
constexpr int kMaxFrames = BattleRun::kMaxFightSeconds * 60;
constexpr int kBattles = 4; // iterations: whole battles, each with its own seed

struct Size {
    const char* name;
    int heroes;
    int selectId; // the stage's sub-level, which sets the number of monsters
    int monsters;
};
constexpr Size kSizes[] = {{"2 v 2", 2, 1, 2}, {"8 v 5", 8, 12, 5}, {"11 v 5", 11, 12, 5}};

struct Figures {
    double bare = 0;              // seconds per bare step
    double physics = 0;           // seconds per physics phase
    double update = 0;            // seconds per update (physics phase + the units' passes)
    double allocations = 0;       // per frame after the first, over the whole frame
    double updateAllocations = 0; // per fought frame, within the battle's update
    double frames = 0;            // per battle, first frame to the result
    double awake = 0;             // awake bodies per fought frame
    double falls = 0;             // units fallen per battle
    double whole = 0;             // seconds per battle of everything the battle runs, as simulate plays it
    double physicsPerBattle = 0;  // seconds per battle in the physics phase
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

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Bodies of the world that are awake, and whether any of them moves.
struct Motion {
    int awake = 0;
    bool moving = false;
};
Motion motionOf(b2World& world) {
    Motion m;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
        ++m.awake;
        if (body->GetLinearVelocity().LengthSquared() > 0.f) m.moving = true;
    }
    return m;
}

// A bare world holding copies of the battle world's bodies, brought to the same positions,
// velocities and sleep before each of its steps, so it steps the same moving bodies with none of
// the game around them. Its bookkeeping is neither timed nor counted.
class Mirror {
public:
    explicit Mirror(const b2World& source) : world_(source.GetGravity()) { pairs_.reserve(1024); }

    void sync(const b2World& source) {
        for (auto& pair : pairs_)
            pair.seen = false;
        for (const b2Body* body = source.GetBodyList(); body != nullptr; body = body->GetNext()) {
            Pair* pair = find(body);
            if (pair == nullptr) pair = add(*body);
            pair->seen = true;
            if (body->GetType() != b2_dynamicBody) continue;
            b2Body* copy = pair->copy;
            if (copy->GetPosition() != body->GetPosition() || copy->GetAngle() != body->GetAngle())
                copy->SetTransform(body->GetPosition(), body->GetAngle());
            copy->SetLinearVelocity(body->GetLinearVelocity());
            copy->SetAngularVelocity(body->GetAngularVelocity());
            copy->SetAwake(body->IsAwake());
        }
        // The bodies of fallen units go from the copy too.
        for (std::size_t i = 0; i < pairs_.size();) {
            if (pairs_[i].seen) {
                ++i;
                continue;
            }
            world_.DestroyBody(pairs_[i].copy);
            pairs_[i] = pairs_.back();
            pairs_.pop_back();
        }
    }
    void step() { world_.Step(kFrame, MapClass::kVelocityIterations, MapClass::kPositionIterations); }

private:
    struct Pair {
        const b2Body* source;
        b2Body* copy;
        bool seen;
    };
    Pair* find(const b2Body* body) {
        for (auto& pair : pairs_)
            if (pair.source == body) return &pair;
        return nullptr;
    }
    Pair* add(const b2Body& body) {
        b2BodyDef def;
        def.type = body.GetType();
        def.position = body.GetPosition();
        def.angle = body.GetAngle();
        def.linearVelocity = body.GetLinearVelocity();
        def.angularVelocity = body.GetAngularVelocity();
        def.linearDamping = body.GetLinearDamping();
        def.angularDamping = body.GetAngularDamping();
        def.allowSleep = body.IsSleepingAllowed();
        def.awake = body.IsAwake();
        def.fixedRotation = body.IsFixedRotation();
        def.bullet = body.IsBullet();
        def.gravityScale = body.GetGravityScale();
        b2Body* copy = world_.CreateBody(&def);
        for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.isSensor = f->IsSensor();
            fixture.filter = f->GetFilterData();
            copy->CreateFixture(&fixture);
        }
        pairs_.push_back({&body, copy, false});
        return &pairs_.back();
    }

    b2World world_;
    std::vector<Pair> pairs_;
};

void BM_Battle(benchmark::State& state, Size size) {
    if (!prepared()) {
        state.SkipWithError("no assets beside the program");
        return;
    }
    BattleSetup setup;
    setup.roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    int lineUp = 0;
    for (const auto& hero : setup.roster) {
        hero->status = lineUp < size.heroes ? 1 : 0;
        if (hero->status == 1) ++lineUp;
    }
    if (lineUp < size.heroes) {
        state.SkipWithError("the roster holds too few heroes");
        return;
    }
    setup.selectId = size.selectId;
    engine::Director* director = engine::Director::getInstance();

    double bare = 0, physics = 0, passes = 0, whole = 0;
    long long bareSteps = 0, physicsSteps = 0, fought = 0, frames = 0, awake = 0, falls = 0;
    long long allocations = 0, inUpdate = 0;
    long seed = 1;
    for (auto _ : state) {
        BattleRun run(setup);
        // Everything the battle runs is timed (the screen's making, every frame, its taking
        // down), the bench's own mirror and checks are not: `sect simulate` plays the same.
        auto timed = [&whole](auto&& work) {
            const auto a = std::chrono::steady_clock::now();
            work();
            whole += seconds(a, std::chrono::steady_clock::now());
        };
        timed([&] { run.open(seed++); });
        play* screen = run.screen();
        double battleTime = 0;
        // The first frame builds the screen; the rest of the battle must not allocate.
        timed([&] { director->stepFrame(kFrame); });
        const long long before = g_allocations.load();
        int frame = 1;
        while (!screen->hasBegun() && frame < kMaxFrames) {
            timed([&] { director->stepFrame(kFrame); });
            ++frame;
        }
        BattleField* field = screen->getField();
        GameClass* game = screen->getGame();
        b2World* world = screen->getMap() != nullptr ? screen->getMap()->world.get() : nullptr;
        if (field == nullptr || game == nullptr || world == nullptr ||
            static_cast<int>(game->heroUnits.size()) != size.heroes ||
            static_cast<int>(game->monsterUnits.size()) != size.monsters) {
            state.SkipWithError("the line-up or the monsters did not arrive");
            return;
        }
        const std::size_t units = game->heroUnits.size() + game->monsterUnits.size();
        // The bench drives the battle's update itself, phase by phase.
        screen->unscheduleUpdate();
        bool moved = false;
        const long long mirrorBefore = g_allocations.load();
        Mirror mirror(*world);
        long long mirrorAllocations = g_allocations.load() - mirrorBefore;
        while (!field->isOver() && frame < kMaxFrames) {
            timed([&] { director->stepFrame(kFrame); });
            const long long syncBefore = g_allocations.load();
            mirror.sync(*world);
            mirrorAllocations += g_allocations.load() - syncBefore;
            const auto b0 = std::chrono::steady_clock::now();
            mirror.step();
            const auto b1 = std::chrono::steady_clock::now();
            const long long updateBefore = g_allocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            field->physicsPhase(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            field->unitPhase();
            const auto t2 = std::chrono::steady_clock::now();
            inUpdate += g_allocations.load() - updateBefore;
            bare += seconds(b0, b1);
            ++bareSteps;
            physics += seconds(t0, t1);
            ++physicsSteps;
            passes += seconds(t1, t2);
            battleTime += seconds(t0, t2);
            whole += seconds(t0, t2);
            const Motion m = motionOf(*world);
            awake += m.awake;
            moved = moved || m.moving;
            ++fought;
            ++frame;
        }
        // The pause before the result screen is asked for.
        while (!run.control().resultAsked() && frame < kMaxFrames) {
            timed([&] { director->stepFrame(kFrame); });
            ++frame;
        }
        allocations += g_allocations.load() - before - mirrorAllocations;
        frames += frame - 1;
        const std::size_t left = game->heroUnits.size() + game->monsterUnits.size();
        falls += static_cast<long long>(units - left);
        state.SetIterationTime(battleTime);
        if (!field->isOver() || !run.control().resultAsked()) {
            state.SkipWithError("the battle did not end within the time limit");
            return;
        }
        if (!moved || left == units) {
            state.SkipWithError("nothing moved or nobody fell: the benchmark measured a still world");
            return;
        }
        timed([&] { run.finish(); });
    }
    if (bareSteps == 0 || physicsSteps == 0 || frames == 0) return;

    Figures f;
    f.bare = bare / static_cast<double>(bareSteps);
    f.physics = physics / static_cast<double>(physicsSteps);
    f.update = f.physics + passes / static_cast<double>(fought);
    f.allocations = static_cast<double>(allocations) / static_cast<double>(frames);
    f.updateAllocations = static_cast<double>(inUpdate) / static_cast<double>(fought);
    const double battles = static_cast<double>(state.iterations());
    f.frames = static_cast<double>(frames + static_cast<long long>(battles)) / battles;
    f.awake = static_cast<double>(awake) / static_cast<double>(fought);
    f.falls = static_cast<double>(falls) / battles;
    f.whole = whole / battles;
    f.physicsPerBattle = physics / battles;
    figures()[size.name] = f;
    state.counters["bare_us"] = f.bare * 1e6;
    state.counters["physics_us"] = f.physics * 1e6;
    state.counters["update_us"] = f.update * 1e6;
    state.counters["allocs_per_frame"] = f.allocations;
    state.counters["allocs_per_update"] = f.updateAllocations;
    state.counters["awake_bodies"] = f.awake;
    state.counters["frames"] = f.frames;
}

void registerSizes() {
    for (const Size& size : kSizes)
        benchmark::RegisterBenchmark((std::string("BM_Battle/") + size.name).c_str(), BM_Battle, size)
            ->UseManualTime()
            ->Iterations(kBattles)
            ->Unit(benchmark::kMillisecond);
}

void printFigures() {
    for (const Size& size : kSizes) {
        auto it = figures().find(size.name);
        if (it == figures().end() || it->second.bare <= 0) continue;
        const Figures& f = it->second;
        std::printf("%s: physics / bare step %.2f, update / bare step %.2f, allocations per frame %.3g "
                    "(%.0f frames a battle, %.1f awake bodies, %.1f units fallen); "
                    "whole battle / its physics %.2f\n",
                    size.name, f.physics / f.bare, f.update / f.bare, f.allocations, f.frames, f.awake,
                    f.falls, f.whole / f.physicsPerBattle);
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
