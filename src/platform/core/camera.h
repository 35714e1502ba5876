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

// The sun: shines along its object's forward.
class Light : public Component {
 public:
  static void bind(TypeBuilder<Light>& b);

  glm::vec4 color{1.0f, 0.93f, 0.82f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
};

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

// A primitive mesh drawn with a flat colour; models are built from several of these.
class MeshRenderer : public Component {
 public:
  static void bind(TypeBuilder<MeshRenderer>& b);

  std::string mesh = "box";  // box, sphere, capsule, cylinder, plane, quad
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  std::string texture;
  bool cast_shadows = true;
  bool unlit = false;
};

}  // namespace ef
