#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/sound.h"

namespace ef {

// Deterministic synthesis of the game's clips: mono float PCM at 44100 Hz,
// peaks within [-1, 1]. The same seed always yields the same samples.
inline constexpr std::uint32_t kDefaultSynthSeed = 0x5eed1234u;

std::vector<float> synth_gunshot(std::uint32_t seed = kDefaultSynthSeed);
// Two soft footfalls; loops seamlessly.
std::vector<float> synth_footsteps(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_strike(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_hurt(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_pickup(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_explosion(std::uint32_t seed = kDefaultSynthSeed);
// Crackling fire bed; loops seamlessly.
std::vector<float> synth_fire(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_ui_click(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_reload(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_empty_click(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_coin(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_enemy_step(std::uint32_t seed = kDefaultSynthSeed);
// A hurting shot or throw; the critical one is brighter and longer.
std::vector<float> synth_hit(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_critical_hit(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_enemy_hurt(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_enemy_death(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_door_break(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_win_stinger(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_lose_stinger(std::uint32_t seed = kDefaultSynthSeed);
// Footsteps on boards and on grit, timed like the stone ones; both loop.
std::vector<float> synth_footsteps_wood(std::uint32_t seed = kDefaultSynthSeed);
std::vector<float> synth_footsteps_gravel(std::uint32_t seed = kDefaultSynthSeed);
// A quiet looping bed for stage 0..3 (wraps around).
std::vector<float> synth_ambient(int stage, std::uint32_t seed = kDefaultSynthSeed);

std::vector<float> synthesize(Sound sound, std::uint32_t seed = kDefaultSynthSeed);

}  // namespace ef
