// The short stingers of winning and losing, and one quiet ambient bed per stage.
#include <array>
#include <complex>

#include "platform/audio/sound_synth.h"
#include "platform/audio/synth_kit.h"

namespace ef {

using namespace synth;

namespace {

const std::initializer_list<Partial> kSoftBell = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 0.6f}, {3.0f, 0.15f, 0.4f}};

// A sine by rotation: one multiply a sample instead of a sin call, drift-free enough for seconds.
struct Osc {
    explicit Osc(float hz) : step(std::polar(1.0, 2.0 * 3.14159265358979 * hz / kRate)) {}
    float operator()() {
        // Written out: the library's complex product checks for infinities on every call.
        z = {z.real() * step.real() - z.imag() * step.imag(), z.real() * step.imag() + z.imag() * step.real()};
        return static_cast<float>(z.imag());
    }
    std::complex<double> z{1.0, 0.0};
    std::complex<double> step;
};

struct Bed {
    std::array<float, 4> notes;  // Hz; whole cycles per loop keep the loop seamless
    float wind;                  // level of the filtered-noise air under the chord
    float wind_hz;
};

// Per stage: dusk yard, ember stage, ash stage, night stage.
constexpr std::array<Bed, 4> kBeds = {{
    {{110.0f, 164.75f, 220.0f, 261.5f}, 0.25f, 500.0f},
    {{73.5f, 110.0f, 155.5f, 146.75f}, 0.35f, 350.0f},
    {{98.0f, 146.75f, 196.0f, 293.75f}, 0.5f, 900.0f},
    {{65.5f, 98.0f, 155.5f, 196.0f}, 0.2f, 300.0f},
}};

// Short enough to build at every start in a few milliseconds; the slow swells hide the repeat.
constexpr float kBedSeconds = 4.0f;

}  // namespace

std::vector<float> synth_win_stinger(std::uint32_t) {
    // A rising major arpeggio that rings out on the octave.
    std::vector<float> out(frames(1.3f));
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k) {
        const float at = 0.11f * static_cast<float>(k);
        const float length = k == 3 ? 1.3f - at - 0.01f : 0.5f;
        add_tone(out, at, length, notes[k], k == 3 ? 0.35f : 0.18f, k == 3 ? 1.0f : 0.7f, kSoftBell);
    }
    fade_out(out, 0.08f);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_lose_stinger(std::uint32_t) {
    // Three falling minor notes settling on a low, dark one.
    std::vector<float> out(frames(1.5f));
    const float notes[] = {392.0f, 311.13f, 261.63f};
    for (int k = 0; k < 3; ++k) add_tone(out, 0.2f * static_cast<float>(k), 0.45f, notes[k], 0.2f, 0.7f, kSoftBell);
    add_tone(out, 0.6f, 0.89f, 130.81f, 0.4f, 1.0f, {{1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 0.7f}, {3.0f, 0.3f, 0.5f}});
    fade_out(out, 0.1f);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_ambient(int stage, std::uint32_t seed) {
    const Bed& bed = kBeds[static_cast<std::size_t>(stage) % kBeds.size()];
    Noise rng(seed, 20 + static_cast<std::uint32_t>(stage));
    // A bed holds nothing above a few hundred hertz: it is rendered at a quarter of the rate and
    // drawn out, which keeps building it at every start cheap.
    constexpr int kDown = 4;
    const float rate = kRate / kDown;
    const std::size_t overlap = frames(0.25f);
    const std::size_t low_n = (frames(kBedSeconds) + overlap) / kDown + 2;
    std::vector<float> low(low_n);
    auto osc = [&](float hz) { return Osc(hz * kDown); };  // Osc steps at the full rate
    std::array<Osc, 4> tones = {osc(bed.notes[0]), osc(bed.notes[1]), osc(bed.notes[2]), osc(bed.notes[3])};
    // Random starting phases: all voices crossing zero together would make the loop point stand out.
    for (Osc& o : tones) o.z = std::polar(1.0, static_cast<double>(rng.uniform(0.0f, kTwoPi)));
    // Each voice swells at its own slow rate (whole cycles per loop as well).
    std::array<Osc, 4> swells = {osc(1.0f / kBedSeconds), osc(2.0f / kBedSeconds), osc(3.0f / kBedSeconds),
                                 osc(1.0f / kBedSeconds)};
    swells[3].z = std::polar(1.0, 2.0);
    Osc gust = osc(1.0f / kBedSeconds);
    const float a = 1.0f - std::exp(-kTwoPi * bed.wind_hz / rate);
    float air1 = 0.0f, air2 = 0.0f;
    for (float& s : low) {
        float chord = 0.0f;
        for (std::size_t v = 0; v < tones.size(); ++v) {
            const float level = v == 0 ? 1.0f : 0.5f;
            chord += level * (0.6f + 0.4f * swells[v]()) * tones[v]();
        }
        air1 += a * (rng.next() - air1);
        air2 += a * (air1 - air2);
        s = 0.25f * chord + bed.wind * 6.0f * (0.7f + 0.3f * gust()) * air2;
    }
    std::vector<float> raw(frames(kBedSeconds) + overlap);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::size_t j = i / kDown;
        const float f = static_cast<float>(i % kDown) / kDown;
        raw[i] = low[j] + (low[j + 1] - low[j]) * f;
    }
    std::vector<float> out = close_loop(raw, overlap);
    // Beds sit under everything else: a low peak, mixed quieter still by the scene.
    normalize(out, 0.5f);
    return out;
}

}  // namespace ef
