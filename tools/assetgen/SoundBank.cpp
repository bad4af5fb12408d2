/*
 * Synthesises short mono sound effects and a looping piece of music from sine tones and filtered
 * noise, then writes the effects as Ogg Vorbis and the music as MP3. A sound starts as a buffer of
 * zeros, the tone and noise helpers add their layers into it, and normalise sets its peak once all
 * layers are in, so the amplitudes passed to the helpers only matter relative to each other. The
 * random generators have fixed seeds, so a run repeats the same notes and noise. The encoders
 * return an empty vector when their setup fails, and writeAll takes that as failure.
 */
#include "SoundBank.h"

#include "Canvas.h"
#include "Ink.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {
constexpr double kTwoPi = 2 * M_PI;

// A sine table keeps the minute of music cheap to compute.
class SineTable {
public:
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // Phase counts cycles, not radians: 1.25 and 0.25 read the same point. Taking the floor away
    // also brings a negative phase into range. The value is interpolated linearly between two
    // neighbouring entries.
    float at(double phase) const {
        const double p = (phase - std::floor(phase)) * kSize;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    static constexpr int kSize = 4096;
    // The extra last entry repeats the start of the cycle, so at() can read table_[i + 1] when i
    // is 4095 without a wrap test.
    float table_[kSize + 1];
};

// Built on the first call and shared from then on, so the sines are computed once per run.
const SineTable& sine() {
    static const SineTable table;
    return table;
}

// Drops any fraction of a sample, just as addTone and addNoise do with their start and length.
std::vector<float> silence(double seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f);
}

// Adds a tone with exponential decay and a short attack; harmonics fall off as 1/n^rolloff.
void addTone(std::vector<float>& buf, int rate, double start, double length, double freq, double amp,
             double decay, int harmonics, double rolloff, double attack = 0.004, double sweep = 0,
             bool wrap = false) {
    const size_t n = buf.size();
    const auto first = static_cast<long>(start * rate);
    const auto count = static_cast<long>(length * rate);
    const SineTable& s = sine();
    for (int h = 1; h <= harmonics; ++h) {
        const double ha = amp / std::pow(h, rolloff);
        // Phase is summed sample by sample rather than computed as frequency times time, so a
        // swept pitch glides without jumps in the wave.
        double phase = 0;
        // The envelope decays by a constant factor per sample.
        const double fall = std::exp(-decay * (1 + 0.4 * (h - 1)) / rate);
        double level = 1;
        for (long i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double f = freq * h * (1 + sweep * t);
            phase += f / rate;
            double env = level;
            level *= fall;
            if (t < attack) env *= t / attack;
            // The last 20 ms fade linearly to zero, because a tone cut off while still sounding
            // would end in a click.
            const double tail = length - t;
            if (tail < 0.02) env *= std::max(0.0, tail / 0.02);
            long idx = first + i;
            if (wrap)
                idx %= static_cast<long>(n);
            else if (idx >= static_cast<long>(n))
                break;
            buf[static_cast<size_t>(idx)] += static_cast<float>(ha * env * s.at(phase));
        }
    }
}

// Noise has no attack ramp and stops at the end of the buffer. A smooth of 1 leaves the noise
// unfiltered, while values near 0 make it darker and also quieter.
void addNoise(std::vector<float>& buf, int rate, double start, double length, double amp, double decay,
              uint32_t seed, double smooth) {
    Rng rng(seed);
    const auto first = static_cast<long>(start * rate);
    const auto count = static_cast<long>(length * rate);
    double low = 0;
    for (long i = 0; i < count && first + i < static_cast<long>(buf.size()); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = rng.next() * 2 - 1;
        low += (white - low) * smooth; // one-pole low-pass: smaller is darker
        buf[static_cast<size_t>(first + i)] += static_cast<float>(amp * std::exp(-t * decay) * low);
    }
}

// Scales up as well as down: a buffer peaking at 1.6 with a target of 0.8 is halved. A silent
// buffer is left alone, which avoids dividing by zero.
void normalise(std::vector<float>& buf, double peak) {
    float m = 0;
    for (float v : buf)
        m = std::max(m, std::abs(v));
    if (m <= 0) return;
    const float k = static_cast<float>(peak / m);
    for (float& v : buf)
        v *= k;
}

// D major pentatonic: D E F# A B over several octaves.
double pentatonic(int degree) {
    static const int steps[] = {0, 2, 4, 7, 9};
    const int octave = degree >= 0 ? degree / 5 : (degree - 4) / 5;
    const int d = degree - octave * 5;
    const int semis = steps[d] + 12 * octave;
    return 293.66 * std::pow(2.0, semis / 12.0);
}
} // namespace

std::vector<float> SoundBank::click() {
    auto b = silence(0.09, kEffectRate);
    addTone(b, kEffectRate, 0, 0.08, 1750, 0.7, 60, 2, 1.5, 0.001);
    addNoise(b, kEffectRate, 0, 0.02, 0.3, 200, 11, 0.6);
    normalise(b, 0.8);
    return b;
}

std::vector<float> SoundBank::attack() {
    auto b = silence(0.32, kEffectRate);
    addNoise(b, kEffectRate, 0, 0.18, 0.7, 14, 21, 0.25);                   // the swish
    addTone(b, kEffectRate, 0.08, 0.22, 110, 0.9, 18, 3, 1.2, 0.002, -1.5); // the thump
    addTone(b, kEffectRate, 0.08, 0.12, 2400, 0.15, 40, 1, 1, 0.001);       // steel ring
    normalise(b, 0.85);
    return b;
}

std::vector<float> SoundBank::die() {
    auto b = silence(0.7, kEffectRate);
    // The pitch sinks from 440 Hz to about 231 Hz over the length of the tone.
    addTone(b, kEffectRate, 0, 0.68, 440, 0.6, 4, 4, 1.3, 0.01, -0.7);
    addNoise(b, kEffectRate, 0, 0.3, 0.2, 10, 31, 0.1);
    normalise(b, 0.8);
    return b;
}

std::vector<float> SoundBank::visible() {
    // A bright rising sparkle for a harvest.
    auto b = silence(0.6, kEffectRate);
    const int notes[] = {10, 12, 14, 17};
    // Each later note is shortened by its delay, so the four ring on together and fade out at the
    // same moment.
    for (int i = 0; i < 4; ++i)
        addTone(b, kEffectRate, i * 0.07, 0.6 - i * 0.07, pentatonic(notes[i]), 0.5, 7, 3, 1.8);
    normalise(b, 0.75);
    return b;
}

std::vector<float> SoundBank::end() {
    // A gong: inharmonic partials with a slow decay.
    auto b = silence(1.8, kEffectRate);
    const double partials[] = {1.0, 1.48, 2.02, 2.74, 3.33};
    // One harmonic per call keeps whole multiples out of the mix, leaving just the listed ratios.
    // The higher partials start quieter and decay faster.
    for (int i = 0; i < 5; ++i)
        addTone(b, kEffectRate, 0, 1.78, 130 * partials[i], 0.6 / (i + 1), 1.6 + i * 0.5, 1, 1, 0.006);
    addNoise(b, kEffectRate, 0, 0.05, 0.3, 60, 41, 0.3);
    normalise(b, 0.8);
    return b;
}

std::vector<float> SoundBank::powerup() {
    auto b = silence(0.9, kEffectRate);
    // Climbs one full octave, from degree 5 to degree 10, with the notes ending together.
    for (int i = 0; i < 6; ++i)
        addTone(b, kEffectRate, i * 0.09, 0.9 - i * 0.09, pentatonic(5 + i), 0.45, 5, 3, 1.6);
    addTone(b, kEffectRate, 0.5, 0.4, pentatonic(11) * 2, 0.2, 6, 1, 1, 0.02);
    normalise(b, 0.8);
    return b;
}

std::vector<float> SoundBank::music() {
    // 64 beats at 64 beats a minute: one minute exactly. Notes that run past the end wrap to the
    // start, so the loop has no seam.
    const int rate = kMusicRate;
    const double beat = 60.0 / 64;
    auto b = silence(64 * beat, rate);
    // Drone: root and fifth swelling every two bars.
    for (int bar = 0; bar < 16; bar += 2) {
        const double start = bar * 4 * beat;
        // The fourth drone of each group of four drops from D at about 147 Hz to A at 110 Hz. The
        // extra 0.8 s lets a drone overlap the slow swell of the next one, and the last drone
        // wraps into the first.
        const double root = (bar / 2) % 4 == 3 ? pentatonic(-7) : pentatonic(-5);
        addTone(b, rate, start, 8 * beat + 0.8, root, 0.10, 0.25, 2, 1.5, 1.2, 0, true);
        addTone(b, rate, start, 8 * beat + 0.8, root * 1.5, 0.06, 0.3, 1, 1, 1.5, 0, true);
    }
    // Plucked zither melody: a slow walk on the scale with a fixed seed, phrases of four bars.
    Rng rng(2718);
    int degree = 7;
    static const double rhythm[] = {1, 0.5, 0.5, 1, 1, 1.5, 0.5, 2, 1, 1, 0.5, 0.5, 1, 1, 2, 2};
    double t = 0;
    int step = 0;
    // The small margin ends the loop at 60 s even if the summed note lengths land just short of
    // it.
    while (t < 64 * beat - 0.01) {
        const double len = rhythm[step % 16] * beat;
        const bool rest = (step % 16) == 15 || rng.next() < 0.08;
        if (!rest) {
            // Notes ring past their own beat into the next, capped at 2.2 s: a half-beat note
            // lasts about 1.67 s.
            addTone(b, rate, t, std::min(2.2, len + 1.2), pentatonic(degree), 0.22, 2.6, 4, 1.6, 0.003, 0,
                    true);
            // A soft octave echo on strong beats.
            if (std::fmod(t / beat, 4.0) < 0.01)
                addTone(b, rate, t + 0.35, 1.2, pentatonic(degree + 5), 0.05, 3.5, 2, 2, 0.003, 0, true);
        }
        const double r = rng.next();
        // Single steps are likelier than double ones: 0.5 moves up one degree, 0.9 moves down two.
        // The clamp keeps the walk between A at 440 Hz and F# at about 1480 Hz.
        degree += r < 0.35 ? -1 : (r < 0.7 ? 1 : (r < 0.85 ? 2 : -2));
        degree = std::clamp(degree, 3, 12);
        // Phrases come home to the root at the end of every fourth bar.
        if (step % 16 == 14) degree = 5;
        t += len;
        ++step;
    }
    // A low hand drum on the first beat of every bar.
    for (int bar = 0; bar < 16; ++bar)
        addTone(b, rate, bar * 4 * beat, 0.5, 70, 0.18, 9, 1, 1, 0.002, -0.4, true);
    normalise(b, 0.7);
    return b;
}

std::vector<uint8_t> SoundBank::encodeOgg(const std::vector<float>& samples, int rate, int serial) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comments, codes;
    // A Vorbis stream must open with these three header packets in this order. The flush below
    // forces them out so that audio begins on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codes);
    ogg_page og;
    // A page points into memory owned by the stream state, so its bytes are copied out before the
    // next call on the stream.
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og) != 0)
        append(og);

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended, which lets it
            // release the last blocks and mark the final packet. Empty input comes straight here.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<long>(pos), samples.begin() + static_cast<long>(pos + n),
                      buffer[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // One chunk may complete no block or several, so all that are ready are drained before
        // more samples go in. Pages come out when enough packets have gathered or the stream ends.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    append(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is written; flush what is left.
            while (ogg_stream_flush(&os, &og) != 0)
                append(og);
            eos = true;
        }
    }
    // The info struct goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> SoundBank::encodeMp3(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> out;
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    // Constant bitrate at 96 kbit/s. Equal input and output rates avoid resampling, and with the
    // VBR and ID3 tags off the output holds audio frames alone.
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    const size_t chunk = 8192;
    // This is LAME's worst-case size for one chunk, 17440 bytes here, and it also covers the 7200
    // bytes the final flush may need.
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (size_t pos = 0; pos < pcm.size(); pos += chunk) {
        const int n = static_cast<int>(std::min(chunk, pcm.size() - pos));
        const int got = lame_encode_buffer(gf, pcm.data() + pos, pcm.data() + pos, n, buf.data(),
                                           static_cast<int>(buf.size()));
        if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    // The encoder holds back samples between calls, so without this flush the end of the music
    // would be lost.
    const int tail = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (tail > 0) out.insert(out.end(), buf.begin(), buf.begin() + tail);
    lame_close(gf);
    return out;
}

// Stops at the first sound that fails to encode or write; files written before it stay in place.
bool SoundBank::writeAll(const std::string& outDir) {
    struct Effect {
        const char* file;
        std::vector<float> (*make)();
    };
    const Effect effects[] = {{"click.ogg", click},     {"attack.ogg", attack}, {"die.ogg", die},
                              {"visible.ogg", visible}, {"end.ogg", end},       {"powerup.ogg", powerup}};
    // Each Ogg file gets its own stream serial number, counted up from here.
    int serial = 0x5ec7;
    for (const auto& e : effects) {
        const auto bytes = encodeOgg(e.make(), kEffectRate, serial++);
        if (bytes.empty() || !writeFile(outDir + "/sound/" + e.file, bytes)) return false;
    }
    const auto mp3 = encodeMp3(music(), kMusicRate);
    return !mp3.empty() && writeFile(outDir + "/sound/bg.mp3", mp3);
}

} // namespace assetgen
