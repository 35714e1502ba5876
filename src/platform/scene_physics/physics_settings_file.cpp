#include "platform/scene_physics/physics_settings_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ef {

namespace {

bool read_layer(const nlohmann::json& j, int& out) {
  if (!j.is_number_integer()) return false;
  const auto v = j.get<int64_t>();
  if (v < 0 || v > 31) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool read_physics_settings(const std::filesystem::path& path, PhysicsFileSettings& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path.string() + " is not a JSON object";
    return false;
  }
  PhysicsFileSettings s;
  if (auto it = j.find("gravity"); it != j.end()) {
    if (!it->is_array() || it->size() != 3) {
      error = "gravity must be [x, y, z]";
      return false;
    }
    for (int i = 0; i < 3; ++i) {
      if (!(*it)[i].is_number()) {
        error = "gravity must be [x, y, z]";
        return false;
      }
      s.gravity[i] = (*it)[i].get<float>();
    }
  }
  if (auto it = j.find("queries_hit_triggers"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "queries_hit_triggers must be true or false";
      return false;
    }
    s.queries_hit_triggers = it->get<bool>();
  }
  if (auto it = j.find("ignore_layer_pairs"); it != j.end()) {
    if (!it->is_array()) {
      error = "ignore_layer_pairs must be a list of [a, b]";
      return false;
    }
    for (const auto& pair : *it) {
      std::pair<int, int> p;
      if (!pair.is_array() || pair.size() != 2 || !read_layer(pair[0], p.first) || !read_layer(pair[1], p.second)) {
        error = "ignore_layer_pairs entries must be [a, b] with layers 0..31";
        return false;
      }
      s.ignore_layer_pairs.push_back(p);
    }
  }
  out = std::move(s);
  return true;
}

}  // namespace ef
