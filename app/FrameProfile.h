#pragma once
// What `--profile` prints at exit: the CPU time, the heap allocations and the draw calls of every
// frame, as median, 99th percentile and maximum. A frame is one turn of the loop: the update and
// the draw. Lives for the run; main thread only.

#include <cstdint>
#include <cstdio>
#include <vector>

class FrameProfile {
public:
    FrameProfile();

    // Brackets one frame; `drawCalls` is what the renderer issued for it, `screen` the screen on
    // show at its end (the figures after the loading screen are printed apart).
    void beginFrame();
    // `uploadCpuMs` is the renderer's CPU so far in handing decoded pictures over to it.
    void endFrame(int drawCalls, int screen, double uploadCpuMs = 0);

    std::size_t frameCount() const { return frames_.size(); }
    // The summary lines, to `out`.
    void print(std::FILE* out) const;

    // Heap allocations so far in the whole program (the executable counts them).
    static long long allocationsSoFar();

private:
    // The CPU of the frames before the menu that only kept the loading screen's pace.
    double pacedCpuMs() const;

    struct Frame {
        double cpuMs;
        long long allocations;
        int drawCalls;
        int screen;
    };
    std::vector<Frame> frames_;
    double startCpu_ = 0;
    long long startAllocations_ = 0;
    // The process's CPU time (exec and dynamic linking included) at the end of the first frame
    // that showed the menu; negative until then. The doors' paced waits are not CPU time.
    double menuCpuMs_ = -1;
    double menuMainCpuMs_ = -1;  // the main thread's part of it
    double menuUploadCpuMs_ = 0; // and of that, the pictures handed to the renderer
    std::size_t menuFrame_ = 0;  // the index of that frame
};
