#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// A sprite image; the fill amount crops it horizontally, vertically or radially.
class Image : public Component {
 public:
  static void bind(TypeBuilder<Image>& b);

  std::string sprite;                   // built-in sprite name, empty for a plain rectangle
  glm::vec4 color{1.0f};
  std::string fill_method = "none";     // none, horizontal, vertical, radial360
  bool raycast_target = true;           // takes touches (a panel background blocks fingers)

  // Kept within 0..1, as the renderer can only show that much.
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float f) { fill_amount_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace ef
