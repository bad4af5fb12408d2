#pragma once
// Holds back whatever the libraries under SDL print to stderr while it lives (the sound and
// display libraries complain in their own words when there is no sound card or display; the game
// says so once, in a line of its own). Main thread only; use it around a single call.

namespace engine {

class SdlQuietStderr {
public:
    SdlQuietStderr();
    ~SdlQuietStderr();
    SdlQuietStderr(const SdlQuietStderr&) = delete;
    SdlQuietStderr& operator=(const SdlQuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace engine
