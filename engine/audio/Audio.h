#pragma once
// Background music and sound effects. One process-wide backend: NullAudio (records every call)
// unless the host installs another, e.g. SdlAudio on the desktop. Volumes are 0..1.

#include <memory>
#include <string>

namespace engine {

class Audio {
public:
    virtual ~Audio();

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for the playing effect (0 when it could not be played).
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // Shuts the backend down; later calls are ignored until it is used again.
    virtual void end() = 0;

    // The process-wide backend (a NullAudio until set() is called).
    static Audio& get();
    // Installs `backend`; null goes back to a fresh NullAudio.
    static void set(std::unique_ptr<Audio> backend);
};

} // namespace engine
