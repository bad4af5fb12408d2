/*
 * Stands in for a real audio device by keeping a little state and a log. Each playback, preload,
 * volume or shutdown call updates the state first and then appends a Call through record(), so the
 * entry shows the values after the change. count() and last() search that log, and current()
 * reaches the installed instance.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float clampVolume(float v) {
    // std::clamp would let NaN through; infinities also become 0 here, not 1.
    if (!std::isfinite(v)) return 0.f;
    return std::clamp(v, 0.f, 1.f);
}
} // namespace

void NullAudio::record(std::string name, std::string path, float volume, bool loop) {
    calls_.push_back(Call{std::move(name), std::move(path), volume, loop});
}

void NullAudio::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path, musicVolume_);
}

void NullAudio::playBackgroundMusic(const std::string& path, bool loop) {
    music_ = path;
    musicPlaying_ = true;
    record("playBackgroundMusic", path, musicVolume_, loop);
}

void NullAudio::stopBackgroundMusic() {
    musicPlaying_ = false;
    record("stopBackgroundMusic", {}, musicVolume_);
}

void NullAudio::pauseBackgroundMusic() {
    musicPlaying_ = false;
    record("pauseBackgroundMusic", music_, musicVolume_);
}

void NullAudio::resumeBackgroundMusic() {
    // With no track ever played there is nothing to resume, yet the call is still logged.
    if (!music_.empty()) musicPlaying_ = true;
    record("resumeBackgroundMusic", music_, musicVolume_);
}

bool NullAudio::isBackgroundMusicPlaying() const {
    return musicPlaying_;
}

void NullAudio::setBackgroundMusicVolume(float volume) {
    // The clamped value is what gets logged: a request for 1.5 is recorded as 1.
    musicVolume_ = clampVolume(volume);
    record("setBackgroundMusicVolume", {}, musicVolume_);
}

float NullAudio::getBackgroundMusicVolume() const {
    return musicVolume_;
}

void NullAudio::preloadEffect(const std::string& path) {
    record("preloadEffect", path, effectsVolume_);
}

unsigned NullAudio::playEffect(const std::string& path, bool loop) {
    record("playEffect", path, effectsVolume_, loop);
    return nextEffectId_++;
}

void NullAudio::stopAllEffects() {
    record("stopAllEffects", {}, effectsVolume_);
}

void NullAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume", {}, effectsVolume_);
}

float NullAudio::getEffectsVolume() const {
    return effectsVolume_;
}

void NullAudio::end() {
    musicPlaying_ = false;
    record("end", {}, 0.f);
}

std::size_t NullAudio::count(std::string_view name, std::string_view path) const {
    // An empty path matches every entry with that name.
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.name == name && (path.empty() || c.path == path);
    }));
}

// Searches from the newest entry back. The pointer refers into calls_, so the next recorded call
// or clearCalls() can invalidate it.
const NullAudio::Call* NullAudio::last(std::string_view name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

NullAudio* NullAudio::current() {
    return dynamic_cast<NullAudio*>(&Audio::get());
}

} // namespace engine
