/*
 * Defines the sounds by number, with the list that loops walk to build or search them. The numeric
 * values index the name table and the sound bank's ids, so enum, count, list and names have to
 * change together.
 */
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
    Hit,
    CriticalHit,
    EnemyHurt,
    EnemyDeath,
    DoorBreak,
    WinStinger,
    LoseStinger,
    FootstepsWood,
    FootstepsGravel,
    Ambient0,
    Ambient1,
    Ambient2,
    Ambient3,
};

// Must equal the number of enumerators. If it is raised without extending kAllSounds, the spare
// entries are zero, which is Gunshot again; with too many entries the array does not compile.
inline constexpr std::size_t kSoundCount = 25;

inline constexpr std::array<Sound, kSoundCount> kAllSounds = {
    Sound::Gunshot,    Sound::Footsteps,     Sound::Strike,        Sound::Hurt,       Sound::Pickup,
    Sound::Explosion,  Sound::Fire,          Sound::UiClick,       Sound::Reload,     Sound::EmptyClick,
    Sound::Coin,       Sound::EnemyStep,     Sound::Hit,           Sound::CriticalHit, Sound::EnemyHurt,
    Sound::EnemyDeath, Sound::DoorBreak,     Sound::WinStinger,    Sound::LoseStinger, Sound::FootstepsWood,
    Sound::FootstepsGravel, Sound::Ambient0, Sound::Ambient1,      Sound::Ambient2,   Sound::Ambient3,
};

// The name scene files use, e.g. "footsteps", "ui_click".
std::string_view sound_name(Sound sound);
std::optional<Sound> sound_from_name(std::string_view name);
// Clips built to be played with loop = true.
bool sound_loops(Sound sound);

}  // namespace ef
