#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// The sun: shines along its object's forward.
class Light : public Component {
 public:
  static void bind(TypeBuilder<Light>& b);

  glm::vec4 color{1.0f, 0.93f, 0.82f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
};

}  // namespace ef
