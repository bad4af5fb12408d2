/*
 * Points the stderr descriptor at /dev/null, then restores it from the duplicate in saved_.
 */
#include "engine/render/SdlQuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

SdlQuietStderr::SdlQuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved duplicate nothing could restore stderr, so it stays untouched.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
}

SdlQuietStderr::~SdlQuietStderr() {
    // Text still buffered must leave before the descriptor switches back, or it would show
    // afterwards.
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

} // namespace engine
