#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ef {

// Every clip the game synthesises at start.
enum class Sound : std::uint8_t {
    Gunshot,
    Footsteps,
    Strike,
    Hurt,
    Pickup,
    Explosion,
    Fire,
    UiClick,
    Reload,
    EmptyClick,
    Coin,
    EnemyStep,
};

inline constexpr std::size_t kSoundCount = 12;

inline constexpr std::array<Sound, kSoundCount> kAllSounds = {
    Sound::Gunshot, Sound::Footsteps, Sound::Strike, Sound::Hurt,
    Sound::Pickup, Sound::Explosion, Sound::Fire, Sound::UiClick,
    Sound::Reload, Sound::EmptyClick, Sound::Coin, Sound::EnemyStep,
};

// The name scene files use, e.g. "footsteps", "ui_click".
std::string_view sound_name(Sound sound);
std::optional<Sound> sound_from_name(std::string_view name);
// Clips built to be played with loop = true.
bool sound_loops(Sound sound);

}  // namespace ef
