#include "platform/audio/sound_bank.h"

namespace ef {

SoundBank SoundBank::load_all(Mixer& mixer, std::uint32_t seed) {
    SoundBank bank;
    for (Sound s : kAllSounds) bank.ids_[static_cast<std::size_t>(s)] = mixer.add_clip(synthesize(s, seed));
    return bank;
}

ClipId SoundBank::id(Sound sound) const {
    const auto i = static_cast<std::size_t>(sound);
    return i < ids_.size() ? ids_[i] : ClipId{};
}

ClipId SoundBank::find(std::string_view name) const {
    const auto sound = sound_from_name(name);
    return sound ? id(*sound) : ClipId{};
}

}  // namespace ef
