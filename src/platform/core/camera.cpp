/*
 * Builds view and projection matrices from the object's pose and the tuned lens fields, turns
 * screen points into world rays, and picks the main camera.
 */
#include "platform/core/camera.h"

#include "platform/core/type_registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ef {

glm::mat4 Camera::view_matrix() const {
  const GameObject& o = object();
  // Scale is left out, so a scaled object does not distort the view.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
  return glm::perspective(glm::radians(field_of_view), aspect, near_clip, far_clip);
}

Camera* main_camera(Engine& engine) {
  for (auto* c : engine.find_components<Camera>())
    if (c->main && c->is_active_and_enabled()) return c;
  return nullptr;
}

Ray Camera::screen_point_to_ray(glm::vec2 pixel, glm::vec2 screen) const {
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  // Maps pixels to -1..1: x = 960 on a 1920 wide screen gives 0, the centre.
  glm::vec2 ndc = pixel / screen * 2.0f - 1.0f;
  // Half the view's height at depth 1: about 0.577 for 60 degrees.
  float t = std::tan(glm::radians(field_of_view) * 0.5f);
  glm::vec3 local(ndc.x * t * aspect, ndc.y * t, -1.0f);
  const GameObject& o = object();
  return {o.position(), glm::normalize(o.rotation() * local)};
}

void Camera::bind(TypeBuilder<Camera>& b) {
  b.tuned("field_of_view", &Camera::field_of_view)
      .tuned("near_clip", &Camera::near_clip)
      .tuned("far_clip", &Camera::far_clip)
      .tuned("main", &Camera::main);
}

}  // namespace ef
