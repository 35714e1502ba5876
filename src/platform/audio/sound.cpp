/*
 * Maps sounds to their text names and back, and tells which clips are meant to loop.
 */
#include "platform/audio/sound.h"

namespace ef {
namespace {

// Indexed by the enum's value, so the order must follow Sound exactly; a swapped pair would
// compile and play the wrong clip.
constexpr std::array<std::string_view, kSoundCount> kNames = {
    "gunshot", "footsteps", "strike", "hurt",        "pickup", "explosion",
    "fire",    "ui_click",  "reload", "empty_click", "coin",   "enemy_step",
    "hit",     "critical_hit", "enemy_hurt", "enemy_death", "door_break", "win_stinger", "lose_stinger",
    "footsteps_wood", "footsteps_gravel", "ambient_0", "ambient_1", "ambient_2", "ambient_3",
};

}  // namespace

std::string_view sound_name(Sound sound) {
    const auto i = static_cast<std::size_t>(sound);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Sound> sound_from_name(std::string_view name) {
    // A linear search through sound_name(), so both directions share one table. Matching is exact,
    // including case.
    for (Sound s : kAllSounds)
        if (sound_name(s) == name) return s;
    return std::nullopt;
}

// A sound not listed here counts as a one-shot.
bool sound_loops(Sound sound) {
    switch (sound) {
        case Sound::Footsteps: case Sound::FootstepsWood: case Sound::FootstepsGravel: case Sound::Fire:
        case Sound::Ambient0: case Sound::Ambient1: case Sound::Ambient2: case Sound::Ambient3: return true;
        default: return false;
    }
}

}  // namespace ef
