#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Synthesised sounds: six short effects as Ogg Vorbis and the background music as MP3. Every
// source of noise uses a fixed seed and the encoders get fixed stream numbers, so the files come
// out the same on every run.
class SoundBank {
public:
    static constexpr int kEffectRate = 22050;
    static constexpr int kMusicRate = 44100;

    static std::vector<float> click();
    static std::vector<float> attack();
    static std::vector<float> die();
    static std::vector<float> visible();
    static std::vector<float> end();
    static std::vector<float> powerup();
    // A calm pentatonic loop of one minute whose end runs seamlessly into its start.
    static std::vector<float> music();

    static std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, int rate, int serial);
    static std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int rate);
    static bool writeAll(const std::string& outDir);
};

} // namespace assetgen
