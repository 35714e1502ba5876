#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// Sky, ambient light and fog of a scene.
class Environment : public Component {
 public:
  static void bind(TypeBuilder<Environment>& b);

  glm::vec4 ambient{0.35f, 0.33f, 0.38f, 1.0f};
  glm::vec4 sky_top{0.20f, 0.24f, 0.36f, 1.0f};
  glm::vec4 sky_horizon{0.86f, 0.55f, 0.36f, 1.0f};
  glm::vec4 fog_color{0.62f, 0.46f, 0.38f, 1.0f};
  float fog_start = 25.0f;
  float fog_end = 140.0f;
};

}  // namespace ef
