// One-shot sounds end on the clip's real length, also while the clips are still being made.
#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_synth.h"
#include "platform/core/services.h"
#include "support/test_runtime.h"

namespace ef::test {
namespace {

TEST(ClipLengths, FollowTheSynthesisedClipsAndDefaultWithoutThem) {
  TestRuntime made("clip_lengths", RuntimeConfig{.make_sounds = true});
  const ClipLengths& lengths = made.engine().service<ClipLengths>();
  // Asked at once: the look-up waits for the worker instead of answering the default.
  EXPECT_FLOAT_EQ(lengths.clip_length("gunshot"),
                  static_cast<float>(synthesize(Sound::Gunshot).size()) / Mixer::kSampleRate);
  EXPECT_FLOAT_EQ(lengths.clip_length("win_stinger"),
                  static_cast<float>(synthesize(Sound::WinStinger).size()) / Mixer::kSampleRate);
  EXPECT_FLOAT_EQ(lengths.clip_length("no_such_clip"), 0.5f);

  TestRuntime silent("clip_lengths_none", RuntimeConfig{.make_sounds = false});
  EXPECT_FLOAT_EQ(silent.engine().service<ClipLengths>().clip_length("gunshot"), 0.5f);
}

}  // namespace
}  // namespace ef::test
