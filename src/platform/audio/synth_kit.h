#pragma once
// Internal building blocks of the synthesised clips: noise, filters, envelopes and a few
// struck, clicked and stepped sounds. Only the sound_synth*.cpp files include this.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ef::synth {

inline constexpr float kRate = 44100.0f;
inline constexpr float kTwoPi = 6.28318530718f;
inline constexpr float kPi = 3.14159265359f;

inline std::size_t frames(float seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5f); }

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

inline float one_pole_coeff(float cutoff_hz) { return 1.0f - std::exp(-kTwoPi * cutoff_hz / kRate); }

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
inline float env(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

inline void fade_out(std::vector<float>& clip, float seconds) {
    const std::size_t n = std::min(clip.size(), frames(seconds));
    for (std::size_t i = 0; i < n; ++i)
        clip[clip.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

inline void normalize(std::vector<float>& clip, float peak) {
    float m = 0.0f;
    for (float s : clip) m = std::max(m, std::fabs(s));
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& s : clip) s *= g;
}

// Sine whose pitch glides from f_start to f_end with time constant glide_tau.
inline void add_thump(std::vector<float>& out, float start_s, float f_start, float f_end,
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
inline void add_tone(std::vector<float>& out, float start_s, float dur_s, float freq, float tau,
              float amp, std::initializer_list<Partial> partials) {
    const std::size_t first = frames(start_s);
    const std::size_t n = frames(dur_s);
    const float release = 0.006f;
    // Each partial as a rotating phasor and a decay factor: no transcendental call per sample.
    struct State {
        double c, s, step_c, step_s, level, decay;
    };
    std::vector<State> st;
    for (const Partial& p : partials) {
        const double w = kTwoPi * freq * p.ratio / kRate;
        st.push_back({1.0, 0.0, std::cos(w), std::sin(w), p.amp, std::exp(-1.0 / (kRate * tau * p.tau_scale))});
    }
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float t = static_cast<float>(k) / kRate;
        const float edge = std::min({1.0f, t / 0.002f, (dur_s - t) / release});
        double sum = 0.0;
        for (State& q : st) {
            sum += q.level * q.s;
            const double c = q.c * q.step_c - q.s * q.step_s;
            q.s = q.c * q.step_s + q.s * q.step_c;
            q.c = c;
            q.level *= q.decay;
        }
        out[first + k] += amp * std::max(edge, 0.0f) * static_cast<float>(sum);
    }
}

// A mechanical click: noise transient, metallic ring and an optional knock.
inline void add_click(std::vector<float>& out, Noise& rng, float start_s, float ring_hz, float ring_tau,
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
inline void add_footfall(std::vector<float>& out, Noise& rng, float start_s, float amp, float cutoff_hz,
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

// A voiced cry: a falling pitch through one formant, with rough breath; `low` darkens it.
inline void add_grunt(std::vector<float>& out, Noise& rng, float start_s, float dur_s, float f_hi, float f_lo,
                      float glide_tau, float formant_hz, float amp) {
    const std::size_t first = frames(start_s);
    const std::size_t n = frames(dur_s);
    LowPass rough(40.0f), breath(1500.0f);
    float phase = 0.0f;
    float weight[8] = {};
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float t = static_cast<float>(k) / kRate;
        const float f0 = (f_lo + (f_hi - f_lo) * std::exp(-t / glide_tau)) * (1.0f + 0.03f * std::sin(kTwoPi * 6.0f * t));
        phase += kTwoPi * f0 / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        // The pitch glides slowly: the formant's weights only need refreshing now and then.
        if (k % 32 == 0)
            for (int h = 1; h <= 8; ++h) {
                const float d = (f0 * static_cast<float>(h) - formant_hz) / 250.0f;
                weight[h - 1] = (1.0f + 2.0f * std::exp(-d * d)) / static_cast<float>(h);
            }
        // sin(h x) by the Chebyshev recurrence from sin x and cos x.
        const float s1 = std::sin(phase), c2 = 2.0f * std::cos(phase);
        float prev = 0.0f, cur = s1, voiced = 0.0f;
        for (int h = 1; h <= 8; ++h) {
            voiced += weight[h - 1] * cur;
            const float next = c2 * cur - prev;
            prev = cur;
            cur = next;
        }
        const float edge = std::min(1.0f, (dur_s - t) / 0.03f);
        const float a = 1.0f + 4.0f * rough(rng.next());
        out[first + k] += amp * edge * env(t, 0.02f, dur_s * 0.4f) * (a * voiced + 0.3f * breath(rng.next()));
    }
}

// Loops a clip rendered `overlap` frames too long: the overshoot is crossfaded (equal power) into
// the head, so sample 0 continues straight on from the last one.
inline std::vector<float> close_loop(const std::vector<float>& raw, std::size_t overlap) {
    const std::size_t n = raw.size() - overlap;
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < overlap; ++i) {
        const float w = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(overlap);
        out[i] = raw[i] * std::sin(w) + raw[n + i] * std::cos(w);
    }
    return out;
}

}  // namespace ef::synth
