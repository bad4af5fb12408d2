#include "app/FrameProfile.h"

#include <algorithm>
#include <atomic>
#include <ctime>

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
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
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

void FrameProfile::endFrame(int drawCalls, int screen) {
    const double cpu = threadCpuMs() - startCpu_;
    const long long allocations = allocationsSoFar() - startAllocations_;
    frames_.push_back(Frame{cpu, allocations, drawCalls, screen});
    if (menuCpuMs_ < 0 && screen == screen::kMenu) menuCpuMs_ = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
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
        std::size_t count = 0, worstDraws = 0;
        long long allocationsMax = 0;
        bool seen = false;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (frames_[i].screen != id) continue;
            ++count;
            if (!seen || frames_[i].drawCalls > frames_[worstDraws].drawCalls) worstDraws = i;
            seen = true;
            allocationsMax = std::max(allocationsMax, frames_[i].allocations);
        }
        std::fprintf(out,
                     "profile: screen %d: %zu frames, draw calls max %d (frame %zu), allocations max %lld\n",
                     id, count, frames_[worstDraws].drawCalls, worstDraws + 1, allocationsMax);
    }
    // What launching costs, apart from the doors' paced 2.3 s: scripts/bench divides it by the CPU
    // time of `sect --version` (process start and dynamic linking alone).
    if (menuCpuMs_ >= 0) std::fprintf(out, "profile: launch to menu: %.1f ms of CPU\n", menuCpuMs_);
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
