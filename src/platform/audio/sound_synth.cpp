/*
 * Computes every sound as mono float samples from filtered noise and tones, so no audio files are
 * needed. synthesize() picks the function for a Sound, and the sound bank hands the result to the
 * mixer. The functions here layer their parts into one buffer, fade the tail where the clip needs
 * it and normalize last, since an earlier normalize would not account for layers added later.
 * Those that use noise give their generator the seed and a number of their own, so two sounds with
 * the same seed do not share a noise sequence.
 */
#include "platform/audio/sound_synth.h"

#include "platform/audio/synth_kit.h"

namespace ef {

using namespace synth;

std::vector<float> synth_gunshot(std::uint32_t seed) {
    Noise rng(seed, 1);
    std::vector<float> out(frames(0.35f));
    HighPass crack(1500.0f);
    LowPass body(900.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // One noise sample feeds both filters, so the bright crack and the darker body belong to
        // the same burst.
        const float n = rng.next();
        out[i] = crack(n) * env(t, 0.0005f, 0.018f) + 1.2f * body(n) * env(t, 0.001f, 0.07f);
    }
    add_thump(out, 0.0f, 140.0f, 45.0f, 0.03f, 0.08f, 0.8f);
    // Runs after the thump is added so that the whole mix reaches silence; a clip that stops at a
    // non-zero level ends in a click.
    fade_out(out, 0.03f);
    normalize(out, 0.95f);
    return out;
}

std::vector<float> synth_footsteps(std::uint32_t seed) {
    Noise rng(seed, 2);
    // Both footfalls start and decay to silence inside the clip, so the loop
    // point joins silence to silence.
    std::vector<float> out(frames(0.9f));
    // The footfalls at 0.08 and 0.53 are 0.45 s apart, and from the second to the first of the
    // next pass is also 0.45 s (0.98 - 0.53). Changing the clip length or one time alone makes the
    // looped walk limp.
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
        // Rises from 0 to 1 at mid-whoosh and back to 0. It drives both loudness and filter
        // frequency, which climbs from 400 to 2200 and returns, so the swing is loudest where it
        // is brightest.
        const float bell = std::sin(kPi * u);
        out[i] = 0.5f * bell * bell * bp(rng.next(), 400.0f + 1800.0f * bell, 0.6f);
    }
    LowPass lp(1200.0f);
    const std::size_t hit = frames(0.22f);
    // The hit starts at 0.22 s, before the whoosh ends at 0.26 s, so this loop adds to the samples
    // while the first one assigns them. Their order cannot be swapped.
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
        // The pitch changes with each sample, so the phase is summed up step by step; computing it
        // as frequency times total time would bend the pitch wrongly.
        phase += kTwoPi * f0 / kRate;
        // Taking off a full turn keeps the float small and precise, and the harmonics do not jump
        // because they use whole multiples of the phase.
        if (phase > kTwoPi) phase -= kTwoPi;
        float voiced = 0.0f;
        for (int k = 1; k <= 8; ++k) {
            const float fk = f0 * static_cast<float>(k);
            // Lifts harmonics near 600 Hz up to three times, like a vowel's resonance. At a pitch
            // of 120 Hz the fifth harmonic lands on 600 and gets 3 / 5 = 0.6, against 1 / 5
            // without the lift.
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
    // Starts at 0.07 s, where the first note ends, and its 0.15 s fill the clip to 0.22 s. 1320 is
    // 1.5 times 880, a fifth higher.
    add_tone(out, 0.07f, 0.15f, 1320.0f, 0.06f, 1.0f, {{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 0.7f}});
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_explosion(std::uint32_t seed) {
    Noise rng(seed, 6);
    std::vector<float> out(frames(1.6f));
    // The filters work in pairs, one feeding the other, which cuts the highs more steeply than a
    // single one. Each carries its own state, so one object cannot serve both stages.
    LowPass lp1(2000.0f), lp2(2000.0f), rumble1(60.0f), rumble2(60.0f);
    HighPass crack(2000.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The moving cutoff starts at 2650 Hz, is near 1070 Hz after 0.15 s and settles towards
        // 150 Hz.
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
    // The extra 0.1 s past the loop's end is raw material for the crossfade below.
    std::vector<float> raw(n + overlap);
    LowPass bed(600.0f), roar(150.0f), flicker(3.0f);
    HighPass snap(2500.0f);
    float crackle = 0.0f, crackle_decay = 0.0f;
    for (float& s : raw) {
        if (rng.next() > 1.0f - 2.0f * 30.0f / kRate) {  // ~30 crackles a second
            // Taking the larger value keeps a weak new crackle from cutting a louder one short.
            crackle = std::max(crackle, rng.uniform(0.3f, 1.0f));
            // The factor per sample that lets the crackle fall to 1/e within 0.5 to 4 ms, drawn
            // anew for each crackle.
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
        // At i = 0 this gives raw[n], the sample that followed raw[n - 1] at the clip's end.
        // Halfway both weights are about 0.707, whose squares add up to 1, so the noise keeps its
        // loudness. A fade_out here would put a gap in the loop.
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
    // 2.76 and 5.4 are not whole multiples of the base note, which gives a metallic ring instead
    // of a plain musical tone.
    const std::initializer_list<Partial> bell = {
        {1.0f, 1.0f, 1.0f}, {2.76f, 0.4f, 0.5f}, {5.4f, 0.2f, 0.3f}};
    add_tone(out, 0.0f, 0.2f, 1568.0f, 0.18f, 0.7f, bell);
    // Enters at 0.07 s while the first note, 0.2 s long, still sounds, and runs to the clip's end
    // at 0.55 s.
    add_tone(out, 0.07f, 0.48f, 2093.0f, 0.15f, 1.0f, bell);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synth_enemy_step(std::uint32_t seed) {
    Noise rng(seed, 12);
    std::vector<float> out(frames(0.32f));
    // A single footfall at the very start, as this clip is not a looping one; its 450 and 55 lie
    // below the 900 and 75 of the first footfall in synth_footsteps().
    add_footfall(out, rng, 0.0f, 1.0f, 450.0f, 55.0f);
    normalize(out, 0.8f);
    return out;
}

std::vector<float> synthesize(Sound sound, std::uint32_t seed) {
    // Without a default case, a compiler can warn when a new Sound has no entry.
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
        case Sound::Hit: return synth_hit(seed);
        case Sound::CriticalHit: return synth_critical_hit(seed);
        case Sound::EnemyHurt: return synth_enemy_hurt(seed);
        case Sound::EnemyDeath: return synth_enemy_death(seed);
        case Sound::DoorBreak: return synth_door_break(seed);
        case Sound::WinStinger: return synth_win_stinger(seed);
        case Sound::LoseStinger: return synth_lose_stinger(seed);
        case Sound::FootstepsWood: return synth_footsteps_wood(seed);
        case Sound::FootstepsGravel: return synth_footsteps_gravel(seed);
        case Sound::Ambient0: return synth_ambient(0, seed);
        case Sound::Ambient1: return synth_ambient(1, seed);
        case Sound::Ambient2: return synth_ambient(2, seed);
        case Sound::Ambient3: return synth_ambient(3, seed);
    }
    // Reached only for a value outside the enum. The mixer gives an empty clip an id, but play()
    // refuses it.
    return {};
}

}  // namespace ef
