// Clips that answer the player's actions: hits, enemy cries, a door giving way, and the footsteps
// of the softer and harder floors.
#include "platform/audio/sound_synth.h"
#include "platform/audio/synth_kit.h"

namespace ef {

using namespace synth;

std::vector<float> synth_hit(std::uint32_t seed) {
    // A dry, short tick: it has to read over gunfire without masking it.
    Noise rng(seed, 13);
    std::vector<float> out(frames(0.09f));
    add_click(out, rng, 0.0f, 1900.0f, 0.012f, 0.003f, 260.0f, 1.0f);
    fade_out(out, 0.01f);
    normalize(out, 0.75f);
    return out;
}

std::vector<float> synth_critical_hit(std::uint32_t seed) {
    // The tick of a hit plus a bright bell above it: the same family, plainly more.
    Noise rng(seed, 14);
    std::vector<float> out(frames(0.32f));
    add_click(out, rng, 0.0f, 2300.0f, 0.012f, 0.003f, 300.0f, 0.9f);
    const std::initializer_list<Partial> bell = {{1.0f, 1.0f, 1.0f}, {2.4f, 0.5f, 0.6f}, {4.1f, 0.25f, 0.35f}};
    add_tone(out, 0.015f, 0.3f, 2637.0f, 0.07f, 0.8f, bell);
    fade_out(out, 0.02f);
    normalize(out, 0.85f);
    return out;
}

std::vector<float> synth_enemy_hurt(std::uint32_t seed) {
    Noise rng(seed, 15);
    std::vector<float> out(frames(0.3f));
    add_grunt(out, rng, 0.0f, 0.3f, 150.0f, 85.0f, 0.1f, 480.0f, 1.0f);
    add_thump(out, 0.0f, 110.0f, 60.0f, 0.015f, 0.04f, 0.6f);
    fade_out(out, 0.03f);
    normalize(out, 0.8f);
    return out;
}

std::vector<float> synth_enemy_death(std::uint32_t seed) {
    // A long falling groan, then the body landing.
    Noise rng(seed, 16);
    std::vector<float> out(frames(0.95f));
    add_grunt(out, rng, 0.0f, 0.7f, 170.0f, 55.0f, 0.3f, 420.0f, 1.0f);
    add_footfall(out, rng, 0.62f, 1.4f, 500.0f, 48.0f);
    add_thump(out, 0.62f, 70.0f, 38.0f, 0.03f, 0.09f, 0.9f);
    fade_out(out, 0.05f);
    normalize(out, 0.85f);
    return out;
}

std::vector<float> synth_door_break(std::uint32_t seed) {
    // Timber cracking: a hard knock, a burst of splintering clicks and planks hitting the floor.
    Noise rng(seed, 17);
    std::vector<float> out(frames(1.0f));
    add_thump(out, 0.0f, 120.0f, 55.0f, 0.02f, 0.12f, 1.0f);
    LowPass body(1400.0f);
    for (std::size_t i = 0; i < frames(0.25f); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] += 0.9f * body(rng.next()) * env(t, 0.001f, 0.06f);
    }
    for (int k = 0; k < 14; ++k) {
        const float at = 0.02f + 0.4f * static_cast<float>(k) / 14.0f + rng.uniform(0.0f, 0.03f);
        add_click(out, rng, at, rng.uniform(700.0f, 1600.0f), 0.01f, 0.004f, 0.0f, rng.uniform(0.2f, 0.5f));
    }
    add_footfall(out, rng, 0.45f, 1.1f, 700.0f, 70.0f);
    add_footfall(out, rng, 0.62f, 0.8f, 800.0f, 85.0f);
    fade_out(out, 0.06f);
    normalize(out, 0.9f);
    return out;
}

std::vector<float> synth_footsteps_wood(std::uint32_t seed) {
    // Hollow boards: a lower knock under each footfall; the same loop timing as stone.
    Noise rng(seed, 18);
    std::vector<float> out(frames(0.9f));
    add_footfall(out, rng, 0.08f, 0.8f, 1200.0f, 120.0f);
    add_thump(out, 0.08f, 230.0f, 160.0f, 0.01f, 0.05f, 0.5f);
    add_footfall(out, rng, 0.53f, 0.7f, 1100.0f, 110.0f);
    add_thump(out, 0.53f, 210.0f, 150.0f, 0.01f, 0.05f, 0.45f);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> synth_footsteps_gravel(std::uint32_t seed) {
    // Grit: each footfall is a short crunch of many tiny grains.
    Noise rng(seed, 19);
    std::vector<float> out(frames(0.9f));
    for (float start : {0.08f, 0.53f}) {
        add_footfall(out, rng, start, 0.6f, 700.0f, 65.0f);
        BandPass bp;
        const std::size_t first = frames(start);
        for (std::size_t k = 0; k < frames(0.22f); ++k) {
            const float t = static_cast<float>(k) / kRate;
            const float grains = rng.next() > 0.6f ? rng.next() : 0.0f;
            out[first + k] += 0.9f * env(t, 0.01f, 0.06f) * bp(grains, 2600.0f, 0.8f);
        }
    }
    normalize(out, 0.6f);
    return out;
}

}  // namespace ef
