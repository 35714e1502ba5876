#pragma once
// Where each channel of a controller lands on one animated object, its rest values, and how
// pose values are written there. A pose holds one vec4 per channel: rotation as a quaternion
// (x, y, z, w), ui_scale and color_alpha as factors of the rest size and alpha.
#include <cstdint>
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
  // What every pose write reads, kept small: a skeleton's targets share a few cache lines.
  struct Target {
    AnimProperty property = AnimProperty::Position;
    uint32_t ui = kNoUi;  // index in ui_ of the components a ui or colour channel writes
    Ref<GameObject> object;
  };
  struct UiTarget {
    Ref<UiRect> rect;
    Ref<Image> image;
    Ref<RawImage> raw;
    Ref<Text> text;
    Ref<CanvasGroup> group;
    glm::vec2 base_size{0.0f};
    glm::vec3 base_alpha{1.0f};  // image, raw image, text
  };
  static constexpr uint32_t kNoUi = UINT32_MAX;
  std::vector<Target> targets_;
  std::vector<UiTarget> ui_;
  AnimPose rest_;
};

}  // namespace ef
