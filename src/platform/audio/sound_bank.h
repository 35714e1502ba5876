#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <string_view>

#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/sound_synth.h"

namespace ef {

// The game's synthesised clips, registered with a mixer, looked up by enum or
// by the text name scene files use.
class SoundBank {
public:
    SoundBank() = default;
    SoundBank(SoundBank&&) = default;
    SoundBank& operator=(SoundBank&&) = default;
    // A bank still loading finishes first: the worker holds the mixer.
    ~SoundBank();

    static SoundBank load_all(Mixer& mixer, std::uint32_t seed = kDefaultSynthSeed);
    // The same clips, synthesised on a worker thread so the window can open meanwhile; `mixer`
    // must outlive the bank. Every look-up waits until the clips are in.
    static SoundBank load_all_in_background(Mixer& mixer, std::uint32_t seed = kDefaultSynthSeed);

    ClipId id(Sound sound) const;
    // Invalid id for a name no sound has.
    ClipId find(std::string_view name) const;

private:
    void wait() const;

    mutable std::array<ClipId, kSoundCount> ids_{};
    // Holds the worker's ids until the first look-up takes them.
    mutable std::future<std::array<ClipId, kSoundCount>> pending_;
};

}  // namespace ef
