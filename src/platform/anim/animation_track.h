#pragma once
// One animated property of one object in a clip: keyframes sampled by clip time.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

enum class AnimProperty { Position, Rotation, Scale, UiSize, UiPosition, UiScale, Color, ColorAlpha, GroupAlpha, Active };
enum class Interp { Linear, Step, Smooth };

struct Keyframe {
  float time = 0.0f;
  glm::vec4 value{0.0f};           // unused components are 0; rotation is Euler degrees
  Interp interp = Interp::Linear;  // how the value goes from this key to the next
};

class AnimationTrack {
 public:
  std::string path;  // child path from the animated object, "" for the object itself
  AnimProperty property = AnimProperty::Position;
  std::vector<Keyframe> keys;  // sorted by time, never empty once loaded
  // A one-key track never changes: its pose value (a rotation's quaternion) is worked out once
  // when the file loads instead of every frame.
  std::optional<glm::vec4> held_pose;

  // Value at clip time `t`; the first and last keys hold outside their range.
  glm::vec4 sample(float t) const;
};

}  // namespace ef
