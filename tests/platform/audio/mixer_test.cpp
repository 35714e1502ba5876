/*
 * Drives the Mixer by hand, asking for a set number of frames and comparing the interleaved stereo
 * output with values worked out from the clips. Clips are added first, play() turns one into a
 * voice, and each mix() call moves the voices forward by the frames asked for. Since time passes
 * only through mix(), positions are exact and no test but the threaded one depends on timing. Most
 * comparisons allow Mixer::kSampleStep, the tolerance for stored samples.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace ef {
namespace {

class MixerTest : public ::testing::Test {
protected:
    // Stereo output of the next `frames` frames.
    std::vector<float> run(int frames) {
        // Filled with a value no mix should produce, so frames the mixer fails to write stand out,
        // silent ones included. Left is at 2 * i and right at 2 * i + 1.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 123.0f);
        mixer.mix(out.data(), frames);
        return out;
    }
    // A clip whose sample value encodes its index, so output reveals position.
    ClipId ramp_clip(std::size_t n, float step = 0.001f) {
        std::vector<float> c(n);
        // Starts at one step and not at zero, so even the first sample can be told from silence.
        for (std::size_t i = 0; i < n; ++i) c[i] = step * static_cast<float>(i + 1);
        return mixer.add_clip(std::move(c));
    }
    ClipId constant_clip(std::size_t n, float v) { return mixer.add_clip(std::vector<float>(n, v)); }

    Mixer mixer;
};

TEST_F(MixerTest, OneShotPlaysClipExactlyThenEnds) {
    const ClipId clip = ramp_clip(100);
    const VoiceId v = mixer.play(clip, 1.0f, false);
    ASSERT_TRUE(v.valid());

    const auto a = run(99);
    EXPECT_TRUE(mixer.is_playing(v));
    // 99 + 11 = 110 frames cover a clip of 100, so this buffer holds the last sample followed by
    // ten silent frames.
    const auto b = run(11);
    EXPECT_FALSE(mixer.is_playing(v));
    EXPECT_EQ(mixer.active_voices(), 0);

    for (int i = 0; i < 99; ++i) {
        EXPECT_NEAR(a[2 * i], 0.001f * (i + 1), Mixer::kSampleStep);
        EXPECT_NEAR(a[2 * i + 1], 0.001f * (i + 1), Mixer::kSampleStep);
    }
    EXPECT_NEAR(b[0], 0.1f, Mixer::kSampleStep);  // last sample, then silence
    for (std::size_t i = 2; i < b.size(); ++i) EXPECT_EQ(b[i], 0.0f);
}

TEST_F(MixerTest, LoopWrapsWithoutDroppingOrRepeatingSamples) {
    // Whole periods of a sine: the looped output must be one unbroken sine,
    // across buffer sizes that do not divide the clip length.
    const std::size_t n = 100;
    std::vector<float> sine(n);
    // Two whole periods fit in the 100 samples, so the end of the clip runs smoothly into its
    // start.
    for (std::size_t i = 0; i < n; ++i) sine[i] = 0.5f * std::sin(6.2831853f * 2.0f * i / n);
    const VoiceId v = mixer.play(mixer.add_clip(sine), 1.0f, true);

    std::vector<float> left;
    // The chunks add up to 451 frames, over four passes of the clip. The one of 250 runs from
    // frame 102 to 352 and so wraps twice within a single call.
    for (int chunk : {37, 64, 1, 250, 99}) {
        const auto out = run(chunk);
        for (int i = 0; i < chunk; ++i) left.push_back(out[2 * i]);
    }
    ASSERT_TRUE(mixer.is_playing(v));
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], sine[i % n], Mixer::kSampleStep) << "frame " << i;

    mixer.stop(v);
    EXPECT_FALSE(mixer.is_playing(v));
    for (float s : run(50)) EXPECT_EQ(s, 0.0f);
}

TEST_F(MixerTest, MasterVolumeScalesAndClamps) {
    const ClipId clip = constant_clip(1000, 0.3f);
    mixer.play(clip);
    mixer.play(clip);  // 0.6: still below the limiter knee

    struct Case { float master; float expect_master; float expect_out; };
    // The last two cases lie outside 0..1 and are clamped: 3 acts as 1 and -1 as 0.
    for (const Case& c : {Case{1.0f, 1.0f, 0.6f}, Case{0.5f, 0.5f, 0.3f}, Case{0.0f, 0.0f, 0.0f},
                          Case{3.0f, 1.0f, 0.6f}, Case{-1.0f, 0.0f, 0.0f}}) {
        mixer.set_master_volume(c.master);
        EXPECT_FLOAT_EQ(mixer.master_volume(), c.expect_master) << c.master;
        for (float s : run(10)) ASSERT_NEAR(s, c.expect_out, Mixer::kSampleStep) << "master " << c.master;
    }
}

TEST_F(MixerTest, VoiceVolumeAndPan) {
    const VoiceId v = mixer.play(constant_clip(1000, 0.4f), 0.5f, true);
    struct Case { float pan; float left; float right; };
    // Pan lowers the far side and leaves the near side alone. The base level is 0.4 * 0.5 = 0.2,
    // so pan 0.5 halves the left to 0.1 and keeps the right at 0.2. Pan -7 is clamped to -1.
    for (const Case& c : {Case{0.0f, 0.2f, 0.2f}, Case{-1.0f, 0.2f, 0.0f}, Case{1.0f, 0.0f, 0.2f},
                          Case{0.5f, 0.1f, 0.2f}, Case{-7.0f, 0.2f, 0.0f}}) {
        mixer.set_pan(v, c.pan);
        const auto out = run(4);
        EXPECT_NEAR(out[0], c.left, Mixer::kSampleStep) << "pan " << c.pan;
        EXPECT_NEAR(out[1], c.right, Mixer::kSampleStep) << "pan " << c.pan;
    }
    mixer.set_pan(v, 0.0f);
    // A voice volume may go above 1, unlike the master: 0.4 * 1.5 = 0.6.
    mixer.set_volume(v, 1.5f);
    EXPECT_NEAR(run(1)[0], 0.6f, Mixer::kSampleStep);
}

TEST_F(MixerTest, MutedVoiceIsSilentButKeepsAdvancing) {
    const VoiceId v = mixer.play(ramp_clip(100), 1.0f, false);
    run(10);
    mixer.set_muted(v, true);
    for (float s : run(30)) EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.is_playing(v));
    mixer.set_muted(v, false);
    EXPECT_NEAR(run(1)[0], 0.001f * 41, Mixer::kSampleStep);  // resumes at frame 40, not 10

    // A muted one-shot still ends on time.
    mixer.set_muted(v, true);
    // 10 + 30 + 1 = 41 frames have been played, so 59 more reach the end of the 100.
    run(59);
    EXPECT_FALSE(mixer.is_playing(v));
}

TEST_F(MixerTest, StaleIdDoesNotTouchVoiceReusingItsSlot) {
    const ClipId clip = constant_clip(10, 0.25f);
    const VoiceId old_voice = mixer.play(clip);
    run(10);
    ASSERT_FALSE(mixer.is_playing(old_voice));

    const VoiceId fresh = mixer.play(clip, 1.0f, true);
    ASSERT_EQ(fresh.slot, old_voice.slot);  // the case that needs generations
    ASSERT_NE(fresh, old_voice);
    // Each call carries the old id and must leave the new voice alone. The level of 0.25 checked
    // below would change had the volume, mute or pan got through.
    mixer.stop(old_voice);
    mixer.set_volume(old_voice, 0.0f);
    mixer.set_muted(old_voice, true);
    mixer.set_pan(old_voice, 1.0f);
    EXPECT_FALSE(mixer.is_playing(old_voice));
    EXPECT_TRUE(mixer.is_playing(fresh));
    EXPECT_NEAR(run(1)[0], 0.25f, Mixer::kSampleStep);

    // Ids that never existed are ignored too.
    mixer.stop(VoiceId{});
    mixer.stop(VoiceId{9999, 1});
    EXPECT_FALSE(mixer.is_playing(VoiceId{9999, 1}));
    EXPECT_TRUE(mixer.is_playing(fresh));
}

TEST_F(MixerTest, BadClipsDoNotPlay) {
    EXPECT_FALSE(mixer.play(ClipId{}).valid());
    EXPECT_FALSE(mixer.play(ClipId{42}).valid());
    // An empty clip is refused at play(), as a voice on it would have nothing to play or loop
    // over.
    EXPECT_FALSE(mixer.play(mixer.add_clip({})).valid());
    EXPECT_EQ(mixer.active_voices(), 0);
    mixer.mix(nullptr, 64);  // must not crash
}

TEST_F(MixerTest, VoiceCapDropsOldestOneShotButNeverLoops) {
    const ClipId clip = constant_clip(1000, 0.01f);
    std::vector<VoiceId> loops;
    // Leaves exactly two places, which the two one-shots fill to reach the cap.
    for (int i = 0; i < Mixer::kMaxVoices - 2; ++i) loops.push_back(mixer.play(clip, 1.0f, true));
    const VoiceId older = mixer.play(clip);
    const VoiceId newer = mixer.play(clip);
    ASSERT_EQ(mixer.active_voices(), Mixer::kMaxVoices);

    const VoiceId extra = mixer.play(clip);
    EXPECT_TRUE(mixer.is_playing(extra));
    EXPECT_FALSE(mixer.is_playing(older));
    EXPECT_TRUE(mixer.is_playing(newer));
    for (VoiceId l : loops) EXPECT_TRUE(mixer.is_playing(l));
    EXPECT_EQ(mixer.active_voices(), Mixer::kMaxVoices);

    // With only loops left there is nothing to steal: the new voice is refused.
    mixer.stop(newer);
    // Both one-shots go so that two more loops can take their places and fill the cap with loops
    // alone.
    mixer.stop(extra);
    loops.push_back(mixer.play(clip, 1.0f, true));
    loops.push_back(mixer.play(clip, 1.0f, true));
    EXPECT_FALSE(mixer.play(clip).valid());
    for (VoiceId l : loops) EXPECT_TRUE(mixer.is_playing(l));
}

TEST_F(MixerTest, LimiterKeepsManyLoudVoicesBelowFullScaleAndMonotonic) {
    const ClipId loud = constant_clip(100, 0.9f);
    const ClipId quiet = constant_clip(100, -0.9f);
    float previous = 0.0f;
    for (int n = 1; n <= Mixer::kMaxVoices; ++n) {
        // Each round starts afresh, so exactly n voices sound at once.
        mixer.stop_all();
        for (int i = 0; i < n; ++i) mixer.play(loud);
        const float s = run(1)[0];
        ASSERT_LT(s, 1.0f) << n << " voices";
        // Strictly greater, so the limiter has to bend the sum and not cut it flat, even at the
        // largest voice count.
        ASSERT_GT(s, previous) << n << " voices";  // louder input is never quieter
        previous = s;
    }
    mixer.stop_all();
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.play(quiet);
    EXPECT_FLOAT_EQ(run(1)[0], -previous);  // symmetric
}

TEST_F(MixerTest, StoredSamplesClipAtFullScaleAndNaNIsSilence) {
    const ClipId full = constant_clip(1, 1.0f);
    mixer.play(full);
    // Measured and not assumed to be 1, because the limiter lowers a full-scale sample. The
    // one-sample clip ends here, so the next clip plays alone.
    const float at_full = run(1)[0];
    mixer.play(mixer.add_clip({2.0f, -3.0f, std::nanf(""), 0.5f}));
    const auto out = run(4);
    // 2 and -3 are cut to 1 and -1 when stored, so they come out just like the full-scale clip.
    EXPECT_FLOAT_EQ(out[0], at_full);
    EXPECT_FLOAT_EQ(out[2], -at_full);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_NEAR(out[6], 0.5f, Mixer::kSampleStep);
}

TEST_F(MixerTest, MixOnAnotherThreadWhileMainThreadControlsVoices) {
    const ClipId clip = ramp_clip(64);
    std::atomic<bool> done{false};
    // The audio thread only raises this flag, and the main thread checks it after the join.
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (!done.load()) {
            mixer.mix(out.data(), 256);
            for (float s : out)
                if (!std::isfinite(s) || std::fabs(s) >= 1.0f) bad = true;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Every third voice loops, and those with an odd i are not stopped, so loops pile up
        // towards the cap. Once play() refuses a voice, the calls below receive an invalid id and
        // must ignore it.
        const VoiceId v = mixer.play(clip, 0.5f, i % 3 == 0);
        mixer.set_pan(v, (i % 5) * 0.4f - 1.0f);
        if (i % 2 == 0) mixer.stop(v);
        if (i % 7 == 0) mixer.set_master_volume((i % 10) * 0.1f);
    }
    // The thread mixes until it sees this, so it must be set before join() or the join would never
    // return.
    done = true;
    audio.join();
    EXPECT_FALSE(bad);
    EXPECT_LE(mixer.active_voices(), Mixer::kMaxVoices);
}

}  // namespace
}  // namespace ef
