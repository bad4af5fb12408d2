/*
 * Keeps just enough state to answer the getters (the current music, whether it plays, two volumes,
 * the next effect id) and reports each playback or volume call to record(). Setters change their
 * state first and record afterwards, so the log holds the clamped volume now in force. record()
 * feeds both the short history and the per-method tallies that count() and last() read. Getters
 * leave no trace in the log.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN would pass through std::clamp unchanged, so non-finite input becomes silence first, even
// positive infinity; 1.5 becomes 1.
float clampVolume(float v) {
    if (!std::isfinite(v)) return 0.f;
    return std::clamp(v, 0.f, 1.f);
}
} // namespace

void NullAudio::record(std::string name, std::string path, float volume, bool loop) {
    Call call{std::move(name), std::move(path), volume, loop};
    Tally& tally = tallies_[call.name];
    ++tally.calls;
    ++tally.perPath[call.path];
    // Copied here because the move into calls_ below empties `call`.
    tally.last = call;
    ++callCount_;
    // Dropping the oldest first holds the deque at its limit: after 257 calls it has 256, while
    // callCount_ says 257.
    if (calls_.size() == kKeptCalls) calls_.pop_front();
    calls_.push_back(std::move(call));
}

// Music state, volumes and effect ids carry on; pointers obtained from last() dangle afterwards.
void NullAudio::clearCalls() {
    calls_.clear();
    callCount_ = 0;
    tallies_.clear();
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
    // Nothing to resume before the first play, yet the call is still recorded.
    if (!music_.empty()) musicPlaying_ = true;
    record("resumeBackgroundMusic", music_, musicVolume_);
}

bool NullAudio::isBackgroundMusicPlaying() const {
    return musicPlaying_;
}

void NullAudio::setBackgroundMusicVolume(float volume) {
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

// An empty path means any path: after playing "a" twice and "b" once, count("playEffect") is 3 and
// count("playEffect", "a") is 2.
std::size_t NullAudio::count(std::string_view name, std::string_view path) const {
    const auto tally = tallies_.find(name);
    if (tally == tallies_.end()) return 0;
    if (path.empty()) return tally->second.calls;
    const auto perPath = tally->second.perPath.find(path);
    return perPath == tally->second.perPath.end() ? 0 : perPath->second;
}

// The pointer leads into the tally, so the next call of that method overwrites what it shows.
const NullAudio::Call* NullAudio::last(std::string_view name) const {
    const auto tally = tallies_.find(name);
    return tally == tallies_.end() ? nullptr : &tally->second.last;
}

NullAudio* NullAudio::current() {
    return dynamic_cast<NullAudio*>(&Audio::get());
}

} // namespace engine
