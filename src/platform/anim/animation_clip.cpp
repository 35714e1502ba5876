/*
 * Maps a state's running time onto clip time, giving 0 for a clip without length.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace ef {

float AnimationClip::wrap(float t, bool looping) const {
  if (length <= 0.0f) return 0.0f;
  if (!looping) return std::clamp(t, 0.0f, length);
  // fmod keeps the sign: -0.25 in a 1 second clip stays -0.25, then becomes 0.75.
  float w = std::fmod(t, length);
  return w < 0.0f ? w + length : w;
}

}  // namespace ef
