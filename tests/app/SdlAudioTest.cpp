// The SDL_mixer backend: plays through a device when there is one (SDL's dummy driver here),
// and without one stays silent after one log line while keeping every volume and the music state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "tests/support/LogCapture.h"

namespace {

// Exercises SdlAudio with and without an output device, choosing between the two through the
// SDL_AUDIODRIVER variable, and checks returned handles, kept state and the number of log lines.
// The variable must be set before create(), and TearDown() clears it because it belongs to the
// whole process and would reach later tests. The log capture starts with the fixture, so lines
// written during create() are counted as well.
class SdlAudioTest : public ::testing::Test {
protected:
    // The sounds are named relative to the assets folder, so the search path has to be set before
    // anything is played.
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({SECT_TEST_ASSETS_DIR}); }
    void TearDown() override {
        log_.restore();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::size_t linesWith(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& l : log_.lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
    LogCapture log_{engine::LogLevel::Info};
};

TEST_F(SdlAudioTest, WithoutADeviceItIsSilentAfterOneLine) {
    // SDL has no driver of this name, so opening the device fails on any machine, even one with
    // working sound.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto audio = engine::SdlAudio::create();
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->isDeviceOpen());
    // A handle of 0 means that nothing was played.
    EXPECT_EQ(audio->playEffect("sound/click.ogg"), 0u);
    audio->playEffect("sound/click.ogg");
    audio->preloadEffect("sound/die.ogg");
    EXPECT_EQ(linesWith("no audio device"), 1u);
    // The total is checked too, so that the second effect and the preload cannot add a line in
    // other words.
    EXPECT_EQ(log_.lines.size(), 1u) << "one line in all";

    // The game still sees its music and volumes as it set them.
    audio->playBackgroundMusic("sound/bg.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Stopping ends playback but keeps the name of the last music.
    EXPECT_EQ(audio->currentMusic(), "sound/bg.mp3");
}

TEST_F(SdlAudioTest, VolumesStayBetweenSilenceAndFull) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto audio = engine::SdlAudio::create();
    const struct {
        // Finite values are clamped to the range 0 to 1, so 1.5 becomes 1. NaN and infinity become
        // 0 instead: a plain clamp would turn infinity into full volume.
        float asked, kept;
    } cases[] = {{0.7f, 0.7f}, {1.5f, 1.f}, {-0.2f, 0.f}, {NAN, 0.f}, {INFINITY, 0.f}, {0.f, 0.f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c.asked);
        audio->setEffectsVolume(c.asked);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << c.asked;
    }
}

TEST_F(SdlAudioTest, PlaysEffectsAndMusicThroughADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = engine::SdlAudio::create();
    ASSERT_TRUE(audio->isDeviceOpen()) << (log_.lines.empty() ? "" : log_.lines.front());
    audio->setEffectsVolume(0.7f);
    const unsigned first = audio->playEffect("sound/click.ogg");
    const unsigned second = audio->playEffect("sound/click.ogg");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    // Playing the same file twice gives two handles, so each sound can be told apart.
    EXPECT_NE(first, second);

    audio->playBackgroundMusic("sound/bg.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Resuming music that was stopped does not start it again.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();

    // After end() the device is closed, and the next sound opens it again.
    audio->end();
    EXPECT_FALSE(audio->isDeviceOpen());
    // The driver variable is still set to dummy at this point, so the device that reopens is the
    // same silent one.
    EXPECT_NE(audio->playEffect("sound/click.ogg"), 0u);
    EXPECT_TRUE(audio->isDeviceOpen());
}

TEST_F(SdlAudioTest, AMissingSoundIsLoggedOnceAndNotPlayed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = engine::SdlAudio::create();
    // The device must be open here, or the zero handles below would prove nothing about the
    // missing files.
    ASSERT_TRUE(audio->isDeviceOpen());
    EXPECT_EQ(audio->playEffect("sound/no_such.ogg"), 0u);
    EXPECT_EQ(audio->playEffect("sound/no_such.ogg"), 0u);
    audio->playBackgroundMusic("sound/no_such.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Two attempts at the same effect give one line, and the missing music gets a line of its own.
    EXPECT_EQ(linesWith("no_such.ogg"), 1u);
    EXPECT_EQ(linesWith("no_such.mp3"), 1u);
}

} // namespace
