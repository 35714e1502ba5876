#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

class Engine;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

// A perspective camera looking along its object's forward (-z).
class Camera : public Component {
 public:
  static void bind(TypeBuilder<Camera>& b);

  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.05f;
  float far_clip = 400.0f;
  bool main = true;

  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;
  // Ray from the camera through a screen point (pixels, origin bottom-left).
  Ray screen_point_to_ray(glm::vec2 pixel, glm::vec2 screen) const;
};

// The first shown, enabled camera marked main; nullptr when there is none.
Camera* main_camera(Engine& engine);

}  // namespace ef
