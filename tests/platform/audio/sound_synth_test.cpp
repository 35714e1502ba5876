/*
 * Synthesises clips and measures them, so a change to a generator that alters length, loudness,
 * repeatability or looping shows up here. A table gives the allowed duration range for a sound,
 * and one parameterised suite runs its two tests on each row, so a new sound needs only a new row.
 * The remaining tests cover name lookup, seeding, and whether the loop check is strict enough to
 * notice a bad seam.
 */
#include "platform/audio/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/audio/mixer.h"

namespace ef {
namespace {

struct Expect {
    Sound sound;
    float min_seconds;
    float max_seconds;
};

// Ranges are in seconds and inclusive at both ends.
constexpr Expect kExpected[] = {
    {Sound::Gunshot, 0.3f, 0.4f},   {Sound::Footsteps, 0.85f, 0.95f},
    {Sound::Strike, 0.25f, 0.7f},   {Sound::Hurt, 0.15f, 0.5f},
    {Sound::Pickup, 0.1f, 0.35f},   {Sound::Explosion, 1.5f, 1.7f},
    {Sound::Fire, 1.9f, 2.1f},      {Sound::UiClick, 0.005f, 0.06f},
    {Sound::Reload, 0.3f, 1.0f},    {Sound::EmptyClick, 0.02f, 0.15f},
    {Sound::Coin, 0.2f, 0.8f},      {Sound::EnemyStep, 0.15f, 0.5f},
    {Sound::Hit, 0.03f, 0.15f},     {Sound::CriticalHit, 0.15f, 0.5f},
    {Sound::EnemyHurt, 0.15f, 0.5f}, {Sound::EnemyDeath, 0.6f, 1.2f},
    {Sound::DoorBreak, 0.6f, 1.2f}, {Sound::WinStinger, 0.8f, 2.0f},
    {Sound::LoseStinger, 0.8f, 2.0f}, {Sound::FootstepsWood, 0.85f, 0.95f},
    {Sound::FootstepsGravel, 0.85f, 0.95f}, {Sound::Ambient0, 3.5f, 8.5f},
    {Sound::Ambient1, 3.5f, 8.5f},  {Sound::Ambient2, 3.5f, 8.5f},
    {Sound::Ambient3, 3.5f, 8.5f},
};
static_assert(std::size(kExpected) == kSoundCount, "every sound needs an expectation");

// Mean absolute step between neighbouring samples, the clip's own "texture".
float mean_step(const std::vector<float>& c) {
    double sum = 0.0;
    for (std::size_t i = 1; i < c.size(); ++i) sum += std::fabs(c[i] - c[i - 1]);
    // There is one step fewer than there are samples: {0, 0.2, 0.1} gives (0.2 + 0.1) / 2 = 0.15.
    // The clip needs at least two samples, or the divisor is not a usable count.
    return static_cast<float>(sum / static_cast<double>(c.size() - 1));
}

class SynthTest : public ::testing::TestWithParam<Expect> {};

TEST_P(SynthTest, ClipIsAudibleBoundedSizedAndDeterministic) {
    const Expect e = GetParam();
    const std::vector<float> clip = synthesize(e.sound);
    const float seconds = static_cast<float>(clip.size()) / Mixer::kSampleRate;
    EXPECT_GE(seconds, e.min_seconds);
    EXPECT_LE(seconds, e.max_seconds);

    // This must come before the peak loop: std::max(peak, NaN) keeps the old peak, so a NaN sample
    // would pass the bounds below unnoticed.
    ASSERT_TRUE(std::all_of(clip.begin(), clip.end(), [](float s) { return std::isfinite(s); }));
    float peak = 0.0f;
    double energy = 0.0;
    for (float s : clip) {
        peak = std::max(peak, std::fabs(s));
        energy += double(s) * s;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);
    // Root mean square rather than peak, so a clip that is silent apart from one spike fails.
    EXPECT_GT(std::sqrt(energy / clip.size()), 0.005);

    // A second run must match sample for sample, which rules out noise that depends on state
    // carried over between calls.
    EXPECT_EQ(synthesize(e.sound), clip);

    if (sound_loops(e.sound)) {
        // The wrap from last to first sample is no bigger than an ordinary step.
        const float jump = std::fabs(clip.front() - clip.back());
        // The limit scales with the clip's own roughness: a mean step of 0.01 allows a jump of
        // 0.0301. The small constant keeps the limit above zero for a nearly flat clip.
        EXPECT_LE(jump, 3.0f * mean_step(clip) + 1e-4f);
    } else {
        // One-shots start and end quietly, so they never click on or off.
        EXPECT_LT(std::fabs(clip.front()), 0.05f);
        EXPECT_LT(std::fabs(clip.back()), 0.01f);
    }
}

TEST_P(SynthTest, NameRoundTrips) {
    const Sound s = GetParam().sound;
    ASSERT_FALSE(sound_name(s).empty());
    EXPECT_EQ(sound_from_name(sound_name(s)), s);
}

// The sound's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(AllSounds, SynthTest, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(sound_name(info.param.sound)); });

TEST(SynthNames, SceneNamesAndUnknowns) {
    EXPECT_EQ(sound_from_name("footsteps"), Sound::Footsteps);
    EXPECT_EQ(sound_from_name("ui_click"), Sound::UiClick);
    EXPECT_EQ(sound_from_name("Footsteps"), std::nullopt);
    EXPECT_EQ(sound_from_name(""), std::nullopt);
    EXPECT_TRUE(sound_loops(Sound::Fire));
    EXPECT_FALSE(sound_loops(Sound::Gunshot));
}

TEST(SynthSeed, SeedChangesNoiseButNotLength) {
    const auto a = synth_gunshot(1);
    const auto b = synth_gunshot(2);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
}

TEST(SynthLoop, FireWithoutCrossfadeWouldJump) {
    // Guards the continuity check itself: two unrelated points of the fire
    // clip differ by far more than the threshold the loop test allows.
    const auto fire = synth_fire();
    const float threshold = 3.0f * mean_step(fire) + 1e-4f;
    int big = 0;
    // The offset is added to i rather than subtracted from the unsigned size, which would wrap
    // round for a clip shorter than 20000 samples.
    for (std::size_t i = 0; i + 20000 < fire.size(); i += 997)
        big += std::fabs(fire[i] - fire[i + 20000]) > threshold;
    EXPECT_GT(big, 10);
}

}  // namespace
}  // namespace ef
