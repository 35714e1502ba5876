#include "platform/core/camera.h"

#include "platform/core/type_registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ef {

glm::mat4 Camera::view_matrix() const {
  const GameObject& o = object();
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
  glm::vec2 ndc = pixel / screen * 2.0f - 1.0f;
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

void Light::bind(TypeBuilder<Light>& b) {
  b.tuned("color", &Light::color).tuned("intensity", &Light::intensity).tuned("shadows", &Light::shadows);
}

void Environment::bind(TypeBuilder<Environment>& b) {
  b.tuned("ambient", &Environment::ambient)
      .tuned("sky_top", &Environment::sky_top)
      .tuned("sky_horizon", &Environment::sky_horizon)
      .tuned("fog_color", &Environment::fog_color)
      .tuned("fog_start", &Environment::fog_start)
      .tuned("fog_end", &Environment::fog_end);
}

void MeshRenderer::bind(TypeBuilder<MeshRenderer>& b) {
  b.tuned("mesh", &MeshRenderer::mesh)
      .tuned("color", &MeshRenderer::color)
      .tuned("texture", &MeshRenderer::texture)
      .tuned("cast_shadows", &MeshRenderer::cast_shadows)
      .tuned("unlit", &MeshRenderer::unlit);
}

}  // namespace ef
