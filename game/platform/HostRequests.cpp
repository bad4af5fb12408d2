#include "game/platform/HostRequests.h"

#include <atomic>

namespace {
// Set from whichever thread asks, read by the host's frame loop.
std::atomic<bool> quitRequested_{false};
} // namespace

void requestQuit() {
    quitRequested_.store(true);
}

bool quitRequested() {
    return quitRequested_.load();
}

void clearQuitRequest() {
    quitRequested_.store(false);
}
