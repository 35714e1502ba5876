#include "platform/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <set>

namespace ef {
namespace {

// Both ways of loading must give the same bank: every clip registered once, findable by enum and
// by name, with the synthesised length.
class SoundBankLoad : public ::testing::TestWithParam<bool> {};

TEST_P(SoundBankLoad, RegistersEveryClipFindableByEnumAndName) {
    Mixer mixer;
    const SoundBank bank = GetParam() ? SoundBank::load_all_in_background(mixer) : SoundBank::load_all(mixer);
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

INSTANTIATE_TEST_SUITE_P(Ways, SoundBankLoad, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Background" : "AtOnce"; });

TEST(SoundBank, BackgroundBankSurvivesMovesAndEarlyDestruction) {
    Mixer mixer;
    {
        // Dropped before anything looked: the worker must finish before the bank lets go.
        SoundBank unused = SoundBank::load_all_in_background(mixer);
    }
    SoundBank first = SoundBank::load_all_in_background(mixer);
    SoundBank moved = std::move(first);
    SoundBank assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.id(Sound::Gunshot).valid());
    EXPECT_EQ(mixer.clip_frames(assigned.id(Sound::Gunshot)), synthesize(Sound::Gunshot).size());
}

}  // namespace
}  // namespace ef
