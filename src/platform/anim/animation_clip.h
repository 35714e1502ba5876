#pragma once
// A named, timed set of tracks that a controller state plays.
#include <string>
#include <vector>

#include "platform/anim/animation_track.h"

namespace ef {

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;  // seconds of clip time
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<size_t> channels;  // controller channel of each track, parallel to `tracks`

  // Clip time for a state that has run `t` seconds: wrapped when looping, else clamped.
  float wrap(float t, bool looping) const;
};

}  // namespace ef
