/*
 * Checks the arithmetic of playback on tracks and clips built by hand, without files or an engine.
 * Sampling a track turns a time into a value from the keys around it, and wrapping turns a running
 * time into one inside the clip. Both are tested at the edges, where times fall on a key, outside
 * the keys or past the length.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_track.h"

namespace ef {
namespace {

// Sets the keys and leaves the rest of the track at its defaults. A key written without an
// interpolation is expected to be linear.
AnimationTrack track(std::initializer_list<Keyframe> keys) {
  AnimationTrack t;
  t.keys = keys;
  return t;
}

TEST(AnimationTrack, SamplesBetweenAndOutsideKeys) {
  const AnimationTrack lin = track({{0.0f, glm::vec4(0.0f)}, {1.0f, glm::vec4(10.0f)}, {3.0f, glm::vec4(30.0f)}});
  const AnimationTrack step = track({{0.0f, glm::vec4(0.0f), Interp::Step}, {1.0f, glm::vec4(10.0f)}});
  // The key that opens a span decides how the span is eased. Smooth follows 3t^2 - 2t^3, which at
  // t = 0.25 is 0.1875 - 0.03125 = 0.15625.
  const AnimationTrack smooth = track({{0.0f, glm::vec4(0.0f), Interp::Smooth}, {1.0f, glm::vec4(10.0f)}});
  const AnimationTrack late = track({{0.5f, glm::vec4(4.0f)}, {1.0f, glm::vec4(8.0f)}});
  const AnimationTrack single = track({{0.2f, glm::vec4(7.0f)}});
  struct Case {
    const char* what;
    // A reference, so the tracks above must outlive the table.
    const AnimationTrack& t;
    float time;
    float expected;
  } cases[] = {
      {"linear at a key", lin, 1.0f, 10.0f},
      {"linear between keys", lin, 0.25f, 2.5f},
      {"linear second span", lin, 2.0f, 20.0f},
      {"after the last key holds it", lin, 9.0f, 30.0f},
      {"before the first key holds it", late, 0.1f, 4.0f},
      {"negative time holds the first", lin, -1.0f, 0.0f},
      {"step holds until the next key", step, 0.99f, 0.0f},
      {"step reaches the next key", step, 1.0f, 10.0f},
      {"smooth eases in", smooth, 0.25f, 10.0f * 0.15625f},
      {"smooth is half way at the middle", smooth, 0.5f, 5.0f},
      {"one key is constant", single, 5.0f, 7.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.t.sample(c.time).x, c.expected, 1e-4f) << c.what;
}

TEST(AnimationTrack, DuplicateKeyTimesMakeAJump) {
  const AnimationTrack t = track({{0.0f, glm::vec4(0.0f)}, {1.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(5.0f)}, {2.0f, glm::vec4(5.0f)}});
  EXPECT_NEAR(t.sample(0.999f).x, 0.999f, 1e-4f);
  // Of two keys at the same time the later one wins, so the value leaps from nearly 1 to 5 with no
  // span of zero length to divide by.
  EXPECT_NEAR(t.sample(1.0f).x, 5.0f, 1e-4f);
}

// Looping keeps the remainder: 2.5 - 3 * 0.8 = 0.1, -0.2 counts back from the end to 0.6, and the
// length itself is already 0 again. Without a loop the time is clamped to 0..0.8.
TEST(AnimationClip, WrapsLoopsAndClampsOneShots) {
  AnimationClip clip;
  clip.length = 0.8f;
  struct Case {
    float t;
    bool loop;
    float expected;
  } cases[] = {
      {0.3f, true, 0.3f}, {0.8f, true, 0.0f}, {1.0f, true, 0.2f}, {2.5f, true, 0.1f}, {-0.2f, true, 0.6f},
      {0.3f, false, 0.3f}, {5.0f, false, 0.8f}, {-1.0f, false, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(clip.wrap(c.t, c.loop), c.expected, 1e-4f) << c.t << (c.loop ? " loop" : " once");
  clip.length = 0.0f;
  // A remainder by zero would be NaN, which compares unequal to 0, so an empty clip needs its own
  // answer.
  EXPECT_EQ(clip.wrap(3.0f, true), 0.0f);
}

}  // namespace
}  // namespace ef
