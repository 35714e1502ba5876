#pragma once
// The project physics settings file, e.g. assets/physics.json:
//   { "gravity": [0, -9.81, 0], "queries_hit_triggers": false, "ignore_layer_pairs": [[8, 9]] }
// Every key is optional; a missing key keeps its default.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

struct PhysicsFileSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queries_hit_triggers = false;
  std::vector<std::pair<int, int>> ignore_layer_pairs;  // layers 0..31 that never collide
};

// All or nothing: on failure `out` is untouched and `error` holds one line.
bool read_physics_settings(const std::filesystem::path& path, PhysicsFileSettings& out, std::string& error);

}  // namespace ef
