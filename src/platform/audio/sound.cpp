#include "platform/audio/sound.h"

namespace ef {
namespace {

constexpr std::array<std::string_view, kSoundCount> kNames = {
    "gunshot", "footsteps", "strike", "hurt",        "pickup", "explosion",
    "fire",    "ui_click",  "reload", "empty_click", "coin",   "enemy_step",
};

}  // namespace

std::string_view sound_name(Sound sound) {
    const auto i = static_cast<std::size_t>(sound);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Sound> sound_from_name(std::string_view name) {
    for (Sound s : kAllSounds)
        if (sound_name(s) == name) return s;
    return std::nullopt;
}

bool sound_loops(Sound sound) { return sound == Sound::Footsteps || sound == Sound::Fire; }

}  // namespace ef
