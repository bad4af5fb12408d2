#pragma once
// The game's notion of time: virtual seconds that advance frame by frame, and the Unix wall clock.
// On the desktop the wall clock is the real one; tests and the headless runner fix it with
// setUnix(), after which it advances together with virtual time, so "wait 100" moves both.
// One Clock lives in the Director for the whole run; Director::reset() resets it.

#include <cstdint>

namespace engine {

class Clock {
public:
    // Seconds of virtual time since the clock was (re)started.
    double virtualSeconds() const { return virtual_; }
    // The wall clock in whole seconds.
    int64_t unixNow() const;
    // The wall clock with its fraction, for callers that need sub-second precision.
    double unixNowExact() const;

    // Fixes the wall clock at `t`; from now on it advances only with advance().
    void setUnix(int64_t t);
    // Back to the real wall clock (the desktop default).
    void useRealTime();
    bool isWallClockFixed() const { return fixed_; }

    // Moves virtual time (and a fixed wall clock) forward; negative steps are ignored.
    void advance(double seconds);
    // Virtual time back to zero and the real wall clock.
    void reset();

private:
    double virtual_ = 0.0;
    bool fixed_ = false;
    int64_t unixBase_ = 0;       // the wall clock at setUnix()
    double virtualAtBase_ = 0.0; // virtual time at setUnix()
};

} // namespace engine
