#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
// Frame steps are rounded binary fractions; a whole second made of 60 of them may fall a hair short.
constexpr double kTickSlack = 1e-6;
} // namespace

double Clock::unixNowExact() const {
    if (fixed_) return static_cast<double>(unixBase_) + (virtual_ - virtualAtBase_);
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::unixNow() const {
    if (fixed_) return unixBase_ + static_cast<int64_t>(std::floor(virtual_ - virtualAtBase_ + kTickSlack));
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setUnix(int64_t t) {
    fixed_ = true;
    unixBase_ = t;
    virtualAtBase_ = virtual_;
}

void Clock::useRealTime() {
    fixed_ = false;
}

void Clock::advance(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) virtual_ += seconds;
}

void Clock::reset() {
    virtual_ = 0.0;
    fixed_ = false;
    unixBase_ = 0;
    virtualAtBase_ = 0.0;
}

} // namespace engine
