/*
 * Evaluates a track by finding the two keys around a time and interpolating in the earlier key's
 * mode.
 */
#include "platform/anim/animation_track.h"

#include <algorithm>

namespace ef {

glm::vec4 AnimationTrack::sample(float t) const {
  if (keys.empty()) return glm::vec4(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The range checks above leave t between the first and last key, so next is neither begin nor
  // end.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (a.interp == Interp::Step) return a.value;
  float span = b.time - a.time;
  float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  // Eases in and out: f = 0.25 becomes 0.0625 * 2.5 = 0.15625.
  if (a.interp == Interp::Smooth) f = f * f * (3.0f - 2.0f * f);
  return glm::mix(a.value, b.value, f);
}

}  // namespace ef
