// dogbed-soundgen: synthesises the game's sound effects and writes them as mono IMA ADPCM WAV files at the
// mixer's own rate: a quarter of the bytes of 16-bit PCM (the browser downloads them), the coding's noise
// 32 to 48 dB below each sound and following it, as the synthesis at the doubled rate tracks the high notes.
//
// Everything is made from sine partials, gentle envelopes and low-passed noise, so the sounds stay soft; each
// one is normalised to the same peak below full scale and faded at the end so nothing clicks or clips.
//
//   dogbed-soundgen [output-folder]      (default: assets/sounds)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;  // the mixer's, so nothing is resampled
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kPeak = 0.708f;  // -3 dBFS
constexpr uint64_t kNoiseSeed = 0x2545F491u;

using dogbed::RandomStream;
using Samples = std::vector<float>;

Samples Silence(float seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds a tone whose pitch glides from f0 to f1 (exponentially) with an attack and an exponential decay.
void AddTone(Samples& out, float start, float length, float f0, float f1, float amp, float attack,
             float decay, const std::vector<float>& partials = {1.0f}) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = f0 * std::pow(f1 / f0, t / length);
        phase += 2 * kPi * f / kRate;
        const float env = std::min(1.0f, t / attack) * std::exp(-t / decay);
        float v = 0;
        for (size_t h = 0; h < partials.size(); ++h)
            v += partials[h] * std::sin(phase * static_cast<float>(h + 1));
        out[first + i] += amp * env * v;
    }
}

// Adds a short burst of noise through a one-pole low-pass: a soft pat or thud rather than a hiss.
void AddNoise(Samples& out, float start, float length, float amp, float cutoffHz, float decay,
              RandomStream& noise) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    const float a = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        y += a * (noise.Range(-1.0f, 1.0f) - y);
        out[first + i] += amp * y * std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
    }
}

// Scales to the common peak and fades the last few milliseconds.
void Finish(Samples& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s) v *= kPeak / peak;
    const size_t fade = std::min(s.size(), static_cast<size_t>(0.012f * kRate));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// IMA ADPCM, as SDL's own WAV reader decodes it (no codec library for the game to carry): 4 bits a sample,
// a quarter of 16-bit PCM. Each block holds a header (the block's first sample and the step index) and
// kBlockSamples - 1 samples more as nibbles, low one first.
constexpr int kBlockBytes = 256;
constexpr int kBlockSamples = (kBlockBytes - 4) * 2 + 1;
constexpr int16_t kImaSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
    int sample = 0;
    int index = 0;
};

// The decoder's step, exactly as the reader takes it.
ImaState ImaDecode(ImaState state, int nibble) {
    const int step = kImaSteps[state.index];
    int diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    if (nibble & 8) diff = -diff;
    state.sample = std::clamp(state.sample + diff, -32768, 32767);
    state.index = std::clamp(state.index + kImaIndexMoves[nibble & 7], 0, 88);
    return state;
}

int16_t ToPcm(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// The nibbles of every sample but each block's first; of the 16 the encoder takes the one whose decoded
// sample comes nearest. `error` sums the squared differences to the 16-bit samples.
std::vector<uint8_t> EncodeIma(const Samples& s, double* error) {
    std::vector<uint8_t> out;
    ImaState state;
    *error = 0;
    for (size_t first = 0; first < s.size(); first += kBlockSamples) {
        state.sample = ToPcm(s[first]);
        const uint16_t head = static_cast<uint16_t>(static_cast<int16_t>(state.sample));
        out.insert(out.end(), {static_cast<uint8_t>(head & 0xFF), static_cast<uint8_t>(head >> 8),
                               static_cast<uint8_t>(state.index), 0});
        // The last block ends on whole groups of eight samples (four bytes), its missing ones silent.
        size_t count = std::min<size_t>(kBlockSamples - 1, s.size() - first - 1);
        count = (count + 7) / 8 * 8;
        uint8_t pending = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = first + 1 + i;
            const int target = at < s.size() ? ToPcm(s[at]) : 0;
            int best = 0;
            ImaState next = ImaDecode(state, 0);
            for (int nibble = 1; nibble < 16; ++nibble) {
                const ImaState tried = ImaDecode(state, nibble);
                if (std::abs(tried.sample - target) < std::abs(next.sample - target)) {
                    best = nibble;
                    next = tried;
                }
            }
            state = next;
            *error += static_cast<double>(state.sample - target) * (state.sample - target);
            if (i % 2 == 0) {
                pending = static_cast<uint8_t>(best);
            } else {
                out.push_back(static_cast<uint8_t>(pending | (best << 4)));
            }
        }
    }
    return out;
}

void WriteWav(const fs::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    double error = 0;
    const std::vector<uint8_t> data = EncodeIma(s, &error);
    const uint32_t bytes = static_cast<uint32_t>(data.size());
    out.write("RIFF", 4);
    Put32(out, 4 + 28 + 12 + 8 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 20);
    Put16(out, 0x11);  // IMA ADPCM
    Put16(out, 1);     // mono
    Put32(out, kRate);
    Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(kRate) * kBlockBytes / kBlockSamples));
    Put16(out, kBlockBytes);
    Put16(out, 4);  // bits a sample
    Put16(out, 2);  // the extra format bytes: the samples a block
    Put16(out, kBlockSamples);
    out.write("fact", 4);
    Put32(out, 4);
    Put32(out, static_cast<uint32_t>(s.size()));
    out.write("data", 4);
    Put32(out, bytes);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    double sumSquares = 0;
    float peak = 0;
    for (float v : s) {
        const float c = std::clamp(v, -1.0f, 1.0f);
        sumSquares += static_cast<double>(c) * c;
        peak = std::max(peak, std::fabs(c));
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(s.size()));
    const double signal = sumSquares * 32767.0 * 32767.0;
    std::printf("%-16s %5.3f s  peak %6.2f dBFS  rms %6.2f dBFS  coding %5.1f dB below the sound\n",
                file.filename().string().c_str(), static_cast<double>(s.size()) / kRate,
                20 * std::log10(static_cast<double>(peak)), 20 * std::log10(rms),
                10 * std::log10(signal / std::max(error, 1.0)));
}

// A soft "boop" as a paw lifts a dog: a short rising sine with a touch of its octave and a tiny pat.
Samples PickUp(float base, RandomStream& noise) {
    Samples s = Silence(0.14f);
    AddTone(s, 0, 0.14f, base, base * 1.45f, 0.8f, 0.006f, 0.045f, {1.0f, 0.18f, 0.05f});
    AddNoise(s, 0, 0.03f, 0.12f, 1800, 0.008f, noise);
    return s;
}

// A soft thud and pop as a dog settles into the bed: a falling low sine, a felt-like noise bump, a little
// pop.
Samples PutDown(float base, RandomStream& noise) {
    Samples s = Silence(0.2f);
    AddTone(s, 0, 0.2f, base, base * 0.42f, 0.9f, 0.003f, 0.05f, {1.0f, 0.25f});
    AddNoise(s, 0, 0.06f, 0.35f, 600, 0.015f, noise);
    AddTone(s, 0.012f, 0.06f, base * 2.6f, base * 2.2f, 0.18f, 0.002f, 0.014f);
    return s;
}

// The win: a bright rising arpeggio in C major with bell-like tones, ending on a held chord with a twinkle.
Samples Win() {
    Samples s = Silence(1.5f);
    const std::vector<float> bell{1.0f, 0.35f, 0.12f, 0.05f};
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) AddTone(s, 0.11f * i, 0.5f, notes[i], notes[i], 0.5f, 0.005f, 0.16f, bell);
    for (float f : {523.25f, 659.25f, 783.99f, 1046.5f})
        AddTone(s, 0.46f, 1.0f, f, f, 0.28f, 0.01f, 0.38f, bell);
    for (int i = 0; i < 3; ++i)
        AddTone(s, 0.62f + 0.07f * i, 0.25f, 2093.0f * (1 + 0.125f * i), 2093.0f, 0.07f, 0.003f, 0.06f);
    return s;
}

// The hint: a quick sparkle of high notes climbing a pentatonic run, with a soft shimmer under it.
Samples Hint() {
    Samples s = Silence(0.75f);
    const float notes[] = {1318.5f, 1568.0f, 1760.0f, 2093.0f, 2637.0f};
    for (int i = 0; i < 5; ++i)
        AddTone(s, 0.055f * i, 0.35f, notes[i], notes[i], 0.35f, 0.003f, 0.08f, {1.0f, 0.15f});
    AddTone(s, 0.05f, 0.7f, 1046.5f, 1046.5f, 0.12f, 0.08f, 0.22f, {1.0f, 0.3f});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("assets/sounds");
    try {
        fs::create_directories(out);
        RandomStream noise(kNoiseSeed);  // the game's generator: the same files come out on every run
        const float pickUp[] = {540.0f, 600.0f, 480.0f};
        const float putDown[] = {300.0f, 340.0f, 265.0f};
        for (int i = 0; i < 3; ++i) {
            Samples a = PickUp(pickUp[i], noise);
            Finish(a);
            WriteWav(out / ("pickup_" + std::to_string(i + 1) + ".wav"), a);
            Samples b = PutDown(putDown[i], noise);
            Finish(b);
            WriteWav(out / ("putdown_" + std::to_string(i + 1) + ".wav"), b);
        }
        Samples win = Win();
        Finish(win);
        WriteWav(out / "win.wav", win);
        Samples hint = Hint();
        Finish(hint);
        WriteWav(out / "hint.wav", hint);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
