#include "platform/audio/sound_bank.h"

namespace ef {

SoundBank::~SoundBank() { wait(); }

SoundBank SoundBank::load_all(Mixer& mixer, std::uint32_t seed) {
    SoundBank bank;
    for (Sound s : kAllSounds) bank.ids_[static_cast<std::size_t>(s)] = mixer.add_clip(synthesize(s, seed));
    return bank;
}

SoundBank SoundBank::load_all_in_background(Mixer& mixer, std::uint32_t seed) {
    SoundBank bank;
    // The ids live in the returned bank, which may move: the worker hands its result back
    // through the future instead of writing into the bank.
    auto ids = std::async(std::launch::async, [&mixer, seed] {
        std::array<ClipId, kSoundCount> out{};
        for (Sound s : kAllSounds) out[static_cast<std::size_t>(s)] = mixer.add_clip(synthesize(s, seed));
        return out;
    });
    bank.pending_ = std::move(ids);
    return bank;
}

void SoundBank::wait() const {
    if (pending_.valid()) ids_ = pending_.get();
}

ClipId SoundBank::id(Sound sound) const {
    wait();
    const auto i = static_cast<std::size_t>(sound);
    return i < ids_.size() ? ids_[i] : ClipId{};
}

ClipId SoundBank::find(std::string_view name) const {
    const auto sound = sound_from_name(name);
    return sound ? id(*sound) : ClipId{};
}

}  // namespace ef
