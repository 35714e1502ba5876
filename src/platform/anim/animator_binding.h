#pragma once
// Where each channel of a controller lands on one animated object, its rest values, and how
// pose values are written there. A pose holds one vec4 per channel: rotation as a quaternion
// (x, y, z, w), ui_scale and color_alpha as factors of the rest size and alpha.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animation_controller.h"
#include "platform/core/handle.h"

namespace ef {

class CanvasGroup;

class GameObject;
class UiRect;
class Image;
class RawImage;
class Text;

using AnimPose = std::vector<glm::vec4>;

class AnimatorBinding {
 public:
  // Resolves every channel under `root`; false with a reason naming the first one that can't be.
  bool bind(GameObject& root, const AnimationController& c, std::string& error);
  const AnimPose& rest() const { return rest_; }
  // Writes the pose; values already in place are left alone so unchanged parts keep their version.
  void apply(const AnimPose& pose) const;

  // A track sample as a pose value (Euler degrees become a quaternion).
  static glm::vec4 pose_value(AnimProperty p, glm::vec4 sample);
  static glm::vec4 blend(AnimProperty p, glm::vec4 a, glm::vec4 b, float w);

 private:
  struct Target {
    AnimProperty property = AnimProperty::Position;
    Ref<GameObject> object;
    Ref<UiRect> rect;
    Ref<Image> image;
    Ref<RawImage> raw;
    Ref<Text> text;
    Ref<CanvasGroup> group;
    glm::vec2 base_size{0.0f};
    glm::vec3 base_alpha{1.0f};  // image, raw image, text
  };
  std::vector<Target> targets_;
  AnimPose rest_;
};

}  // namespace ef
