#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ef {
namespace {

constexpr float kRate = 44100.0f;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

std::size_t frames(float seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5f); }

// xorshift32 seeded through splitmix so nearby seeds give unrelated streams,
// and each clip gets its own stream from the same game seed.
class Noise {
public:
    Noise(std::uint32_t seed, std::uint32_t salt) {
        std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | salt) + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        state_ = static_cast<std::uint32_t>(z ^ (z >> 31)) | 1u;
    }
    float next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint32_t state_;
};

float one_pole_coeff(float cutoff_hz) { return 1.0f - std::exp(-kTwoPi * cutoff_hz / kRate); }

struct LowPass {
    explicit LowPass(float cutoff_hz) : a(one_pole_coeff(cutoff_hz)) {}
    float operator()(float x) { return y += a * (x - y); }
    float a;
    float y = 0.0f;
};

struct HighPass {
    explicit HighPass(float cutoff_hz) : lp(cutoff_hz) {}
    float operator()(float x) { return x - lp(x); }
    LowPass lp;
};

// Chamberlin state-variable band-pass; centre may move per sample.
struct BandPass {
    float low = 0.0f, band = 0.0f;
    float operator()(float x, float centre_hz, float damping) {
        const float f = 2.0f * std::sin(kPi * centre_hz / kRate);
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

// Linear attack then exponential decay.
float env(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

void fade_out(std::vector<float>& clip, float seconds) {
    const std::size_t n = std::min(clip.size(), frames(seconds));
    for (std::size_t i = 0; i < n; ++i)
        clip[clip.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void normalize(std::vector<float>& clip, float peak) {
    float m = 0.0f;
    for (float s : clip) m = std::max(m, std::fabs(s));
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& s : clip) s *= g;
}

// Sine whose pitch glides from f_start to f_end with time constant glide_tau.
void add_thump(std::vector<float>& out, float start_s, float f_start, float f_end,
               float glide_tau, float decay_tau, float amp) {
    const std::size_t first = frames(start_s);
    float phase = 0.0f;
    for (std::size_t i = first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        const float e = env(t, 0.002f, decay_tau);
        if (t > 0.01f && e < 1e-5f) break;
        const float f = f_end + (f_start - f_end) * std::exp(-t / glide_tau);
        phase += kTwoPi * f / kRate;
        out[i] += amp * e * std::sin(phase);
    }
}

struct Partial {
    float ratio, amp, tau_scale;
};

// A decaying tone with a few (possibly inharmonic) partials, ramped at both
// ends of its window so cutting it short never clicks.
void add_tone(std::vector<float>& out, float start_s, float dur_s, float freq, float tau,
              float amp, std::initializer_list<Partial> partials) {
    const std::size_t first = frames(start_s);
    const std::size_t n = frames(dur_s);
    const float release = 0.006f;
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float t = static_cast<float>(k) / kRate;
        const float edge = std::min({1.0f, t / 0.002f, (dur_s - t) / release});
        float s = 0.0f;
        for (const Partial& p : partials)
            s += p.amp * std::exp(-t / (tau * p.tau_scale)) * std::sin(kTwoPi * freq * p.ratio * t);
        out[first + k] += amp * std::max(edge, 0.0f) * s;
    }
}

// A mechanical click: noise transient, metallic ring and an optional knock.
void add_click(std::vector<float>& out, Noise& rng, float start_s, float ring_hz, float ring_tau,
               float noise_tau, float knock_hz, float amp) {
    const std::size_t first = frames(start_s);
    const std::size_t n = frames(std::max(ring_tau, noise_tau) * 8.0f);
    HighPass hp(1800.0f);
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float t = static_cast<float>(k) / kRate;
        const float s = hp(rng.next()) * env(t, 0.0003f, noise_tau) +
                        0.6f * std::sin(kTwoPi * ring_hz * t) * env(t, 0.0005f, ring_tau);
        out[first + k] += amp * s;
    }
    if (knock_hz > 0.0f) add_thump(out, start_s, knock_hz * 1.5f, knock_hz, 0.01f, 0.025f, amp * 0.7f);
}

// Soft footfall: heel strike then toe scuff, with a faint low thump.
void add_footfall(std::vector<float>& out, Noise& rng, float start_s, float amp, float cutoff_hz,
                  float thump_hz) {
    const std::size_t first = frames(start_s);
    const float window = 0.3f;
    const std::size_t n = frames(window);
    LowPass lp1(cutoff_hz), lp2(cutoff_hz);
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float t = static_cast<float>(k) / kRate;
        const float e = env(t, 0.004f, 0.035f) + 0.45f * env(t - 0.05f, 0.006f, 0.03f);
        const float tail = std::min(1.0f, (window - t) / 0.02f);
        out[first + k] += amp * tail * e * 2.5f * lp2(lp1(rng.next()));
    }
    add_thump(out, start_s, thump_hz * 1.3f, thump_hz, 0.02f, 0.03f, amp * 0.35f);
}

}  // namespace

std::vector<float> synth_gunshot(std::uint32_t seed) {
    Noise rng(seed, 1);
    std::vector<float> out(frames(0.35f));
    HighPass crack(1500.0f);
    LowPass body(900.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = rng.next();
        out[i] = crack(n) * env(t, 0.0005f, 0.018f) + 1.2f * body(n) * env(t, 0.001f, 0.07f);
    }
    add_thump(out, 0.0f, 140.0f, 45.0f, 0.03f, 0.08f, 0.8f);
    fade_out(out, 0.03f);
    normalize(out, 0.95f);
    return out;
}

std::vector<float> synth_footsteps(std::uint32_t seed) {
    Noise rng(seed, 2);
    // Both footfalls start and decay to silence inside the clip, so the loop
    // point joins silence to silence.
    std::vector<float> out(frames(0.9f));
    add_footfall(out, rng, 0.08f, 1.0f, 900.0f, 75.0f);
    add_footfall(out, rng, 0.53f, 0.85f, 750.0f, 70.0f);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> synth_strike(std::uint32_t seed) {
    Noise rng(seed, 3);
    std::vector<float> out(frames(0.45f));
    BandPass bp;
    const float whoosh = 0.26f;
    for (std::size_t i = 0; i < frames(whoosh); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / whoosh;
        const float bell = std::sin(kPi * u);
        out[i] = 0.5f * bell * bell * bp(rng.next(), 400.0f + 1800.0f * bell, 0.6f);
    }
    LowPass lp(1200.0f);
    const std::size_t hit = frames(0.22f);
    for (std::size_t i = hit; i < out.size(); ++i) {
        const float t = static_cast<float>(i - hit) / kRate;
        out[i] += 0.8f * lp(rng.next()) * env(t, 0.0005f, 0.015f);
    }
    add_thump(out, 0.22f, 95.0f, 50.0f, 0.02f, 0.06f, 0.9f);
    fade_out(out, 0.03f);
    normalize(out, 0.9f);
    return out;
}

std::vector<float> synth_hurt(std::uint32_t seed) {
    Noise rng(seed, 4);
    std::vector<float> out(frames(0.32f));
    LowPass rough(40.0f), breath(1500.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Falling pitch with a little vibrato and random roughness reads as a grunt.
        const float f0 = (120.0f + 70.0f * std::exp(-t / 0.12f)) *
                         (1.0f + 0.03f * std::sin(kTwoPi * 7.0f * t));
        phase += kTwoPi * f0 / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        float voiced = 0.0f;
        for (int k = 1; k <= 8; ++k) {
            const float fk = f0 * static_cast<float>(k);
            const float formant = 1.0f + 2.0f * std::exp(-std::pow((fk - 600.0f) / 250.0f, 2.0f));
            voiced += formant / static_cast<float>(k) * std::sin(phase * static_cast<float>(k));
        }
        const float amp = 1.0f + 4.0f * rough(rng.next());
        out[i] = env(t, 0.02f, 0.12f) * (amp * voiced + 0.3f * breath(rng.next()));
    }
    fade_out(out, 0.03f);
    normalize(out, 0.85f);
    return out;
}

std::vector<float> synth_pickup(std::uint32_t) {
    std::vector<float> out(frames(0.22f));
    add_tone(out, 0.0f, 0.07f, 880.0f, 0.04f, 1.0f, {{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 0.7f}});
    add_tone(out, 0.07f, 0.15f, 1320.0f, 0.06f, 1.0f, {{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 0.7f}});
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_explosion(std::uint32_t seed) {
    Noise rng(seed, 6);
    std::vector<float> out(frames(1.6f));
    LowPass lp1(2000.0f), lp2(2000.0f), rumble1(60.0f), rumble2(60.0f);
    HighPass crack(2000.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Cutoff falls as the blast dies away, leaving a dark rumble.
        lp1.a = lp2.a = one_pole_coeff(150.0f + 2500.0f * std::exp(-t / 0.15f));
        const float n = rng.next();
        out[i] = 1.5f * lp2(lp1(n)) * env(t, 0.004f, 0.45f) +
                 12.0f * rumble2(rumble1(n)) * env(t, 0.02f, 0.6f) +
                 0.5f * crack(n) * env(t, 0.0005f, 0.01f);
    }
    add_thump(out, 0.0f, 60.0f, 30.0f, 0.1f, 0.25f, 0.7f);
    fade_out(out, 0.15f);
    normalize(out, 0.95f);
    return out;
}

std::vector<float> synth_fire(std::uint32_t seed) {
    Noise rng(seed, 7);
    const std::size_t n = frames(2.0f);
    const std::size_t overlap = frames(0.1f);
    std::vector<float> raw(n + overlap);
    LowPass bed(600.0f), roar(150.0f), flicker(3.0f);
    HighPass snap(2500.0f);
    float crackle = 0.0f, crackle_decay = 0.0f;
    for (float& s : raw) {
        if (rng.next() > 1.0f - 2.0f * 30.0f / kRate) {  // ~30 crackles a second
            crackle = std::max(crackle, rng.uniform(0.3f, 1.0f));
            crackle_decay = std::exp(-1.0f / (kRate * rng.uniform(0.0005f, 0.004f)));
        }
        const float mod = 0.7f + 30.0f * flicker(rng.next());
        s = 0.6f * mod * bed(rng.next()) + 1.2f * roar(rng.next()) + crackle * snap(rng.next());
        crackle *= crackle_decay;
    }
    // Equal-power crossfade of the overshoot into the head: sample 0 then
    // continues straight on from the last one.
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < overlap; ++i) {
        const float w = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(overlap);
        out[i] = raw[i] * std::sin(w) + raw[n + i] * std::cos(w);
    }
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_ui_click(std::uint32_t seed) {
    Noise rng(seed, 8);
    std::vector<float> out(frames(0.03f));
    add_click(out, rng, 0.0f, 2500.0f, 0.003f, 0.0015f, 0.0f, 1.0f);
    fade_out(out, 0.005f);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> synth_reload(std::uint32_t seed) {
    Noise rng(seed, 9);
    std::vector<float> out(frames(0.65f));
    add_click(out, rng, 0.0f, 2100.0f, 0.01f, 0.006f, 0.0f, 0.7f);        // release
    add_click(out, rng, 0.2f, 2800.0f, 0.008f, 0.008f, 180.0f, 1.0f);     // seat
    add_click(out, rng, 0.42f, 3600.0f, 0.012f, 0.02f, 0.0f, 0.6f);       // slide back
    add_click(out, rng, 0.47f, 3300.0f, 0.012f, 0.01f, 220.0f, 0.9f);     // slide home
    fade_out(out, 0.02f);
    normalize(out, 0.85f);
    return out;
}

std::vector<float> synth_empty_click(std::uint32_t seed) {
    Noise rng(seed, 10);
    std::vector<float> out(frames(0.09f));
    add_click(out, rng, 0.0f, 3200.0f, 0.006f, 0.002f, 0.0f, 1.0f);
    add_click(out, rng, 0.012f, 1400.0f, 0.004f, 0.01f, 0.0f, 0.4f);
    fade_out(out, 0.01f);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_coin(std::uint32_t) {
    std::vector<float> out(frames(0.55f));
    const std::initializer_list<Partial> bell = {
        {1.0f, 1.0f, 1.0f}, {2.76f, 0.4f, 0.5f}, {5.4f, 0.2f, 0.3f}};
    add_tone(out, 0.0f, 0.2f, 1568.0f, 0.18f, 0.7f, bell);
    add_tone(out, 0.07f, 0.48f, 2093.0f, 0.15f, 1.0f, bell);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_enemy_step(std::uint32_t seed) {
    Noise rng(seed, 12);
    std::vector<float> out(frames(0.32f));
    add_footfall(out, rng, 0.0f, 1.0f, 450.0f, 55.0f);
    normalize(out, 0.8f);
    return out;
}

std::vector<float> synthesize(Sound sound, std::uint32_t seed) {
    switch (sound) {
        case Sound::Gunshot: return synth_gunshot(seed);
        case Sound::Footsteps: return synth_footsteps(seed);
        case Sound::Strike: return synth_strike(seed);
        case Sound::Hurt: return synth_hurt(seed);
        case Sound::Pickup: return synth_pickup(seed);
        case Sound::Explosion: return synth_explosion(seed);
        case Sound::Fire: return synth_fire(seed);
        case Sound::UiClick: return synth_ui_click(seed);
        case Sound::Reload: return synth_reload(seed);
        case Sound::EmptyClick: return synth_empty_click(seed);
        case Sound::Coin: return synth_coin(seed);
        case Sound::EnemyStep: return synth_enemy_step(seed);
    }
    return {};
}

}  // namespace ef
