#include "app/FrameProfile.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string_view>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/base/AllocationCounter.h"
#include "game/shell/ScreenIds.h"

namespace {

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double threadCpuMs() {
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// The value below which `share` of the sorted values lie (nearest rank).
template <class T> T rank(std::vector<T> values, double share) {
    if (values.empty()) return T{};
    // The vector came by value, so sorting it leaves the caller's frame order alone.
    std::sort(values.begin(), values.end());
    // With 200 values and a share of 0.99 this is 0.99 * 199 + 0.5 = 197.51, cut to index 197.
    // With 4 values the median is index 2, the upper of the middle two.
    const auto i = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// The CPU time (user and system) of `sect --version` run as a child of this process: process
// start and dynamic linking, the least any launch costs. The median of five runs; negative where
// no child can be started or this is not the game's executable.
double versionCpuMs() {
#if defined(__EMSCRIPTEN__)
    return -1;
#else
    char exe[4096];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return -1;
    exe[length] = '\0';
    // Only the game's own executable answers --version and ends; a test program that profiles
    // a run would start its whole suite again.
    const std::string_view path(exe);
    if (path.substr(path.find_last_of('/') + 1) != "sect") return -1;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char version[] = "--version";
    char* argv[] = {exe, version, nullptr};
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        pid_t child = 0;
        if (posix_spawn(&child, exe, &quiet, nullptr, argv, environ) != 0) break;
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            break;
        runs.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3);
    }
    posix_spawn_file_actions_destroy(&quiet);
    return runs.size() == 5 ? rank(runs, 0.5) : -1;
#endif
}

} // namespace

FrameProfile::FrameProfile() {
    frames_.reserve(1 << 16);
}

long long FrameProfile::allocationsSoFar() {
    return g_allocations.load(std::memory_order_relaxed);
}

void FrameProfile::beginFrame() {
    startAllocations_ = allocationsSoFar();
    startCpu_ = threadCpuMs();
}

void FrameProfile::endFrame(int drawCalls, int screen, double uploadCpuMs) {
    const double cpu = threadCpuMs() - startCpu_;
    const long long allocations = allocationsSoFar() - startAllocations_;
    frames_.push_back(Frame{cpu, allocations, drawCalls, screen});
    if (menuCpuMs_ < 0 && screen == screen::kMenu) {
        menuCpuMs_ = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        menuMainCpuMs_ = threadCpuMs();
        menuUploadCpuMs_ = uploadCpuMs;
        menuFrame_ = frames_.size() - 1;
    }
}

double FrameProfile::pacedCpuMs() const {
    // A frame of the wait costs what the frames around it cost: the median of its neighbours
    // (four either side, before the menu) is the wait's own frame, and what a frame spends above
    // it is loading work (a step of the loading screen, a picture handed over), which stays in
    // the figure.
    constexpr std::size_t kReach = 4;
    double paced = 0;
    for (std::size_t i = 0; i < menuFrame_; ++i) {
        const std::size_t from = i >= kReach ? i - kReach : 0;
        const std::size_t to = std::min(menuFrame_, i + kReach + 1);
        std::vector<double> around;
        for (std::size_t j = from; j < to; ++j)
            around.push_back(frames_[j].cpuMs);
        paced += std::min(frames_[i].cpuMs, rank(around, 0.5));
    }
    return paced;
}

void FrameProfile::print(std::FILE* out) const {
    if (frames_.empty()) {
        std::fprintf(out, "profile: no frames\n");
        return;
    }
    std::vector<double> cpu;
    std::vector<long long> allocations;
    std::vector<int> draws;
    std::size_t slowest = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        cpu.push_back(frames_[i].cpuMs);
        allocations.push_back(frames_[i].allocations);
        draws.push_back(frames_[i].drawCalls);
        if (frames_[i].cpuMs > frames_[slowest].cpuMs) slowest = i;
    }
    std::fprintf(out, "profile: %zu frames\n", frames_.size());
    std::fprintf(out, "profile: CPU ms per frame: median %.2f, p99 %.2f, max %.2f (frame %zu)\n",
                 rank(cpu, 0.5), rank(cpu, 0.99), frames_[slowest].cpuMs, slowest + 1);
    std::fprintf(out, "profile: allocations per frame: median %lld, p99 %lld, max %lld\n",
                 rank(allocations, 0.5), rank(allocations, 0.99), rank(allocations, 1.0));
    std::fprintf(out, "profile: draw calls per frame: median %d, p99 %d, max %d\n", rank(draws, 0.5),
                 rank(draws, 0.99), rank(draws, 1.0));
    // Each screen's worst frame, in the order the screens first showed, so a screen or a door
    // that draws more than the others is named (a door counts under the screen it lies over).
    std::vector<int> order;
    for (const Frame& f : frames_)
        if (std::find(order.begin(), order.end(), f.screen) == order.end()) order.push_back(f.screen);
    for (int id : order) {
        std::size_t count = 0, worstDraws = 0, allocating = 0;
        long long allocationsMax = 0;
        bool seen = false;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (frames_[i].screen != id) continue;
            ++count;
            if (!seen || frames_[i].drawCalls > frames_[worstDraws].drawCalls) worstDraws = i;
            seen = true;
            allocationsMax = std::max(allocationsMax, frames_[i].allocations);
            if (frames_[i].allocations > 0) ++allocating;
        }
        // Frames that allocated at all: a screen's construction is one; play should add none.
        std::fprintf(out,
                     "profile: screen %d: %zu frames, draw calls max %d (frame %zu), allocations max %lld "
                     "(%zu frames allocating)\n",
                     id, count, frames_[worstDraws].drawCalls, worstDraws + 1, allocationsMax, allocating);
    }
    // What launching costs. The loading screen and its door take a paced 2.3 s by design, and
    // every frame drawn in that wait costs CPU however fast the loading is: the first line is
    // everything (all threads, from exec to the end of the first menu frame), the second leaves
    // out the wait's steady frames and keeps the work, divided by what `sect --version` costs.
    if (menuCpuMs_ >= 0) {
        std::fprintf(out, "profile: launch to menu: %.1f ms of CPU in all, %zu frames before the menu\n",
                     menuCpuMs_, menuFrame_);
        // The pictures of the screens after the menu are decoded on workers in the wait, so that
        // no later frame stalls (in a window the graphics driver's threads count there too); the main
        // thread's part is what the menu itself waits for.
        const double paced = pacedCpuMs();
        const double work = menuCpuMs_ - paced;
        const double main = menuMainCpuMs_ - paced;
        const double version = versionCpuMs();
        // Of the main thread's part, the copies of decoded pictures into the renderer's textures
        // are the renderer's (the offscreen one clears and copies every page in memory; a window's
        // sends them to the GPU); the rest is the game's own launch.
        const double own = main - menuUploadCpuMs_;
        std::fprintf(out,
                     "profile: launch to ready menu less the paced frames: %.1f ms of CPU (main thread "
                     "%.1f ms, of which %.1f ms handing pictures to the renderer; other threads %.1f ms)\n",
                     work, main, menuUploadCpuMs_, work - main);
        if (version > 0)
            std::fprintf(out,
                         "profile: sect --version %.1f ms of CPU; ratios: all %.2f, main thread %.2f, "
                         "main thread less the hand-over %.2f\n",
                         version, work / version, main / version, own / version);
    }
    // The loading screen may take its time behind the door; what follows it must not stall.
    std::size_t first = 0;
    while (first < frames_.size() && frames_[first].screen == 0)
        ++first;
    std::size_t worst = first;
    int over = 0;
    for (std::size_t i = first; i < frames_.size(); ++i) {
        if (frames_[i].cpuMs > frames_[worst].cpuMs) worst = i;
        if (frames_[i].cpuMs > 33.0) ++over;
    }
    if (worst < frames_.size())
        std::fprintf(out,
                     "profile: after loading: max %.2f ms (frame %zu, screen %d), %d frame(s) over 33 ms\n",
                     frames_[worst].cpuMs, worst + 1, frames_[worst].screen, over);
}
