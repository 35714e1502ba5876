#pragma once
// What the renderer needs from the scene's camera, light, environment and meshes, as plain data,
// so that turning it into a picture needs no scene types.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ef {

class Engine;

struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fov_y_degrees = 60.0f;
  float near_clip = 0.05f;
  float far_clip = 400.0f;
};

struct SunState {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 colour{1.0f};
  float intensity = 1.0f;
  bool shadows = true;
};

struct EnvironmentState {
  glm::vec3 ambient{0.35f, 0.33f, 0.38f};
  glm::vec3 sky_top{0.20f, 0.24f, 0.36f};
  glm::vec3 sky_horizon{0.86f, 0.55f, 0.36f};
  glm::vec3 fog_colour{0.62f, 0.46f, 0.38f};
  float fog_start = 25.0f;
  float fog_end = 140.0f;
};

struct MeshState {
  std::string mesh;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};
  bool cast_shadows = true;
  bool unlit = false;
  bool view_model = false;  // held by the camera: drawn in the view-model pass
  std::uint64_t id = 0;     // the same for one renderer frame after frame
};

class SceneSnapshot {
 public:
  // The first shown main camera, the first shown light and environment, every shown mesh.
  static SceneSnapshot read(Engine& engine);
  // The same into an existing snapshot, reusing its storage frame after frame.
  static void read(Engine& engine, SceneSnapshot& into);

  std::optional<CameraPose> camera;
  std::optional<SunState> sun;
  EnvironmentState environment;  // the Environment component's defaults when there is none
  std::vector<MeshState> meshes;
  float view_model_fov = 60.0f;  // of the first shown ViewModel (the camera's when it sets none)
};

}  // namespace ef
