#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/sound_synth.h"

namespace ef {

// The game's synthesised clips, registered with a mixer, looked up by enum or
// by the text name scene files use.
class SoundBank {
public:
    static SoundBank load_all(Mixer& mixer, std::uint32_t seed = kDefaultSynthSeed);

    ClipId id(Sound sound) const;
    // Invalid id for a name no sound has.
    ClipId find(std::string_view name) const;

private:
    std::array<ClipId, kSoundCount> ids_{};
};

}  // namespace ef
