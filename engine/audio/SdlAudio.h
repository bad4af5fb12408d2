#pragma once
// The desktop audio backend: background music and effects through SDL_mixer. Without an audio
// device it stays silent (one log line says so) but keeps every volume and the music state, so
// the game behaves the same with or without sound. Names are content paths, found through
// FileUtils. Main thread only; installed with Audio::set() for the life of the app.

#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public Audio {
public:
    // Opens the device now; a backend that could not open one plays silently.
    static std::unique_ptr<SdlAudio> create();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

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

    // True while a real device plays the sound (false: silent fallback, or after end()).
    bool isDeviceOpen() const { return open_; }
    // The music that was asked for last (kept while silent too).
    const std::string& currentMusic() const { return musicPath_; }

private:
    SdlAudio() = default;
    // Opens the device unless it is open or known to be missing. False when silent.
    bool ensureOpen();
    void close();
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadEffect(const std::string& path);

    bool open_ = false;
    bool unavailable_ = false; // the device could not be opened: stay silent, do not retry every call
    bool subsystemUp_ = false;

    // The current music, loaded once per path; replaced when another path is played.
    Mix_Music* music_ = nullptr;
    std::string musicLoadedPath_;
    std::string musicPath_;
    bool musicPlaying_ = false; // playing and not paused, as the game sees it
    float musicVolume_ = 1.f;

    // Effects decoded once and kept until end().
    std::map<std::string, Mix_Chunk*> effects_;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
};

} // namespace engine
