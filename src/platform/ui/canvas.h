#pragma once
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// Root of a UI tree: scales a reference resolution to the screen.
class Canvas : public Component {
 public:
  static void bind(TypeBuilder<Canvas>& b);

  glm::vec2 reference_resolution{1280.0f, 720.0f};
  float match_width_or_height = 0.5f;  // 0 follows width, 1 follows height
  int sort_order = 0;

  float scale_for(glm::vec2 screen) const {
    float lw = std::log2(screen.x / reference_resolution.x);
    float lh = std::log2(screen.y / reference_resolution.y);
    return std::exp2(lw + (lh - lw) * match_width_or_height);
  }
};

}  // namespace ef
