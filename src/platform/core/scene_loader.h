#pragma once
// Builds object hierarchies from scene and template JSON. Everything is built detached; on
// any error the partial hierarchy is freed and the error names file, object path and field.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ef {

class Engine;
class GameObject;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  struct SceneResult {
    std::string name;
    std::vector<GameObject*> roots;  // detached, ready for Engine::attach
  };
  bool load_scene(const std::filesystem::path& file, SceneResult& out, std::string& error);
  bool load_scene_json(const nlohmann::json& doc, const std::string& file_label, SceneResult& out, std::string& error);
  // A detached instance of a template.
  GameObject* build_template(const std::string& name, std::string& error);

 private:
  Engine& engine_;
};

}  // namespace ef
