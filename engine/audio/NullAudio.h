#pragma once
// The headless audio backend: plays nothing and records every call with the volume in force, so
// tests can assert "the click was played at full volume" or "the music was paused". The record is
// bounded, as a headless run plays for virtual days: the last kKeptCalls calls in order, and per
// method and path a count and the last call, so its size follows the game's few sounds, not the
// length of the run.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"

namespace engine {

class NullAudio : public Audio {
public:
    struct Call {
        std::string name; // the method: "playEffect", "playBackgroundMusic", "setEffectsVolume", ...
        std::string path; // empty for calls without one
        float volume = 0; // the volume argument, or the channel's volume when the call was made
        bool loop = false;
    };

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

    void end() override;

    static constexpr std::size_t kKeptCalls = 256;

    // The latest calls, oldest first; at most kKeptCalls of them.
    const std::deque<Call>& calls() const { return calls_; }
    // Every call since the recorder was made or cleared, kept in calls() or not.
    std::size_t callCount() const { return callCount_; }
    void clearCalls();
    // How many calls since the last clear have this name (and this path, when given).
    std::size_t count(std::string_view name, std::string_view path = {}) const;
    // The last call since the last clear with this name, or null.
    const Call* last(std::string_view name) const;
    const std::string& currentMusic() const { return music_; }

    // The installed backend when it is a NullAudio (tests), else null.
    static NullAudio* current();

private:
    void record(std::string name, std::string path, float volume, bool loop = false);

    // Per method: its calls in all, per path, and the last one. Lives until clearCalls.
    struct Tally {
        std::size_t calls = 0;
        std::map<std::string, std::size_t, std::less<>> perPath;
        Call last;
    };

    std::deque<Call> calls_;
    std::size_t callCount_ = 0;
    std::map<std::string, Tally, std::less<>> tallies_;
    std::string music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
};

} // namespace engine
