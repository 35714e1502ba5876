/*
 * Parses the settings text, refuses unknown keys, then checks the type and range of each key
 * present while filling a local settings object. The first problem found ends the read with a
 * message naming the path. The caller's settings are assigned only after every check has passed.
 */
#include "platform/scene_physics/physics_settings_file.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"

namespace ef {

namespace {

constexpr double kMaxGravity = 1000.0;  // m/s^2 per axis

// Accepts whole numbers only, so 8.0 is refused. The range is checked on 64 bits before narrowing,
// so a huge value cannot wrap into 0..31.
bool read_layer(const nlohmann::json& j, int& out) {
  if (!j.is_number_integer()) return false;
  const auto v = j.get<int64_t>();
  if (v < 0 || v > 31) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool read_physics_settings(const std::filesystem::path& path, PhysicsFileSettings& out, std::string& error) {
  std::string text, why;
  if (!read_asset_file(path, text, why)) {
    error = "cannot open " + path.string() + ": " + why;
    return false;
  }
  // The last argument turns exceptions off: bad syntax comes back as a discarded value, tested
  // below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path.string() + ": not a JSON object";
    return false;
  }
  const auto fail = [&](const std::string& why) {
    error = path.string() + ": " + why;
    return false;
  };
  // A misspelt key would otherwise leave its setting at the default without a word.
  for (const auto& [key, value] : j.items()) {
    if (key != "gravity" && key != "queries_hit_triggers" && key != "ignore_layer_pairs")
      return fail("unknown key \"" + key + "\" (gravity, queries_hit_triggers, ignore_layer_pairs)");
  }
  PhysicsFileSettings s;
  // An absent key keeps the default, but an explicit null counts as present and fails the array
  // test.
  if (auto it = j.find("gravity"); it != j.end()) {
    if (!it->is_array() || it->size() != 3) return fail("gravity must be [x, y, z]");
    for (int i = 0; i < 3; ++i) {
      const auto& c = (*it)[i];
      // Beyond this the solver is no longer stable, and a float would overflow to infinity.
      if (!c.is_number() || !(std::abs(c.get<double>()) <= kMaxGravity))
        return fail("gravity must be [x, y, z] with each part within -1000..1000");
      s.gravity[i] = c.get<float>();
    }
  }
  if (auto it = j.find("queries_hit_triggers"); it != j.end()) {
    if (!it->is_boolean()) return fail("queries_hit_triggers must be true or false");
    s.queries_hit_triggers = it->get<bool>();
  }
  if (auto it = j.find("ignore_layer_pairs"); it != j.end()) {
    if (!it->is_array()) return fail("ignore_layer_pairs must be a list of [a, b]");
    for (const auto& pair : *it) {
      std::pair<int, int> p;
      // The order matters: the elements are indexed only once the entry is known to be an array of
      // two. [8, 9] passes, while [8, 32] fails the whole file.
      if (!pair.is_array() || pair.size() != 2 || !read_layer(pair[0], p.first) || !read_layer(pair[1], p.second))
        return fail("ignore_layer_pairs entries must be [a, b] with layers 0..31");
      s.ignore_layer_pairs.push_back(p);
    }
  }
  out = std::move(s);
  return true;
}

}  // namespace ef
