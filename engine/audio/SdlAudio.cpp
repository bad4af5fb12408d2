/*
 * Plays music and effects through SDL_mixer. Play and preload calls go through ensureOpen(), which
 * opens the device when needed, while stop, pause, resume and volume calls never open it. Volumes
 * set while it is closed are stored and applied on opening. One music track and a cache of effects
 * by path are owned here until close() releases them.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/SdlQuietStderr.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

float clampVolume(float v) {
    if (!std::isfinite(v)) return 0.f;
    return std::clamp(v, 0.f, 1.f);
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME));
}

// Effects that may sound at once; a click over a battle's hits and deaths.
constexpr int kChannels = 16;

} // namespace

std::unique_ptr<SdlAudio> SdlAudio::create() {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // The result is ignored: without a device the caller still gets a usable, silent backend.
    audio->ensureOpen();
    return audio;
}

SdlAudio::~SdlAudio() {
    close();
}

bool SdlAudio::ensureOpen() {
    if (open_) return true;
    // A failed opening is remembered, so later calls neither retry nor repeat the warning.
    if (unavailable_) return false;
    std::string why;
    {
        SdlQuietStderr quiet; // the sound libraries' own complaints; ours follows
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            subsystemUp_ = true;
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                // The error text is copied before the cleanup calls, which could replace it.
                why = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                subsystemUp_ = false;
            }
        }
    }
    // subsystemUp_ is true here only if both SDL audio and the mixer opened, since the mixer's
    // failure path clears it again.
    if (!subsystemUp_) {
        logWarning("audio: no audio device (%s); the game plays silently", why.c_str());
        unavailable_ = true;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Channel -1 means all channels, so this must follow the allocation.
    Mix_Volume(-1, mixVolume(effectsVolume_));
    open_ = true;
    return true;
}

void SdlAudio::close() {
    if (open_) {
        // Playback stops before the chunks and music are freed, and those go before the mixer
        // closes. The fields are reset afterwards, so a second close() does nothing and the
        // destructor can follow end().
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : effects_)
            Mix_FreeChunk(chunk);
        if (music_) Mix_FreeMusic(music_);
        Mix_CloseAudio();
        Mix_Quit();
    }
    effects_.clear();
    music_ = nullptr;
    musicLoadedPath_.clear();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    open_ = false;
}

Mix_Music* SdlAudio::loadMusic(const std::string& path) {
    // Only one track is kept, so asking for the same path again reuses it.
    if (music_ && musicLoadedPath_ == path) return music_;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        if (logOnce("audio missing " + path)) logWarning("audio: music not found: %s", path.c_str());
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        if (logOnce("audio bad " + path))
            logWarning("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The old track is released only once the new one has loaded; a failed load leaves it in
    // place.
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = m;
    musicLoadedPath_ = path;
    return music_;
}

// Chunks stay cached until close(). Failures are not cached, so a missing file is looked up again
// on the next call.
Mix_Chunk* SdlAudio::loadEffect(const std::string& path) {
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        if (logOnce("audio missing " + path)) logWarning("audio: sound not found: %s", path.c_str());
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        if (logOnce("audio bad " + path))
            logWarning("audio: cannot play sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    effects_[path] = c;
    return c;
}

void SdlAudio::preloadBackgroundMusic(const std::string& path) {
    if (ensureOpen()) loadMusic(path);
}

void SdlAudio::playBackgroundMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    musicPlaying_ = true;
    if (!ensureOpen()) return;
    Mix_Music* m = loadMusic(path);
    if (!m) {
        musicPlaying_ = false;
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // The two play calls count differently: for music 1 means play once, while for a channel 0
    // means no repeats. In both, -1 loops without end.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        logWarning("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        musicPlaying_ = false;
    }
}

void SdlAudio::stopBackgroundMusic() {
    musicPlaying_ = false;
    if (open_) Mix_HaltMusic();
}

void SdlAudio::pauseBackgroundMusic() {
    musicPlaying_ = false;
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    if (musicPath_.empty()) return;
    musicPlaying_ = true;
    if (open_) {
        if (Mix_PausedMusic())
            Mix_ResumeMusic();
        else if (!Mix_PlayingMusic())
            musicPlaying_ = false; // it had ended or was stopped
    }
}

bool SdlAudio::isBackgroundMusicPlaying() const {
    // With no open device the answer is the requested state, not what is heard.
    if (!open_) return musicPlaying_;
    // Mix_PlayingMusic() stays true while music is paused, hence the separate pause check. It
    // turns false when an unlooped track ends, which musicPlaying_ does not notice.
    return musicPlaying_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

float SdlAudio::getBackgroundMusicVolume() const {
    return musicVolume_;
}

void SdlAudio::preloadEffect(const std::string& path) {
    if (ensureOpen()) loadEffect(path);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop) {
    if (!ensureOpen()) return 0;
    Mix_Chunk* c = loadEffect(path);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy: this effect is dropped
    // The mixer picks the channel, so the volume is set once it is known.
    Mix_Volume(channel, mixVolume(effectsVolume_));
    // The id is a running counter, not the mixer's channel number.
    return nextEffectId_++;
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (open_) Mix_Volume(-1, mixVolume(effectsVolume_));
}

float SdlAudio::getEffectsVolume() const {
    return effectsVolume_;
}

void SdlAudio::end() {
    close();
    musicPlaying_ = false;
    musicPath_.clear();
    // A later call may open the device again (a missing one stays missing).
}

} // namespace engine
