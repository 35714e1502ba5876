#include "platform/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <set>

namespace ef {
namespace {

TEST(SoundBank, RegistersEveryClipFindableByEnumAndName) {
    Mixer mixer;
    const SoundBank bank = SoundBank::load_all(mixer);
    std::set<std::uint32_t> seen;
    for (Sound s : kAllSounds) {
        const ClipId id = bank.id(s);
        ASSERT_TRUE(id.valid()) << sound_name(s);
        EXPECT_TRUE(seen.insert(id.value).second) << "duplicate id for " << sound_name(s);
        EXPECT_EQ(bank.find(sound_name(s)), id);
        EXPECT_EQ(mixer.clip_frames(id), synthesize(s).size()) << sound_name(s);
    }
    EXPECT_FALSE(bank.find("no_such_sound").valid());

    const VoiceId v = mixer.play(bank.find("footsteps"), 1.0f, true);
    EXPECT_TRUE(mixer.is_playing(v));
}

}  // namespace
}  // namespace ef
