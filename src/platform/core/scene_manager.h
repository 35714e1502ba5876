#pragma once
// Build-index table and scene loading. A requested load happens at the end of the frame;
// the new scene is built completely before the old one goes, so a broken file leaves the
// running scene as it was.
#include <filesystem>
#include <string>
#include <vector>

namespace ef {

class Engine;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  // assets/build.json: {"scenes": [{"name": "...", "file": "scenes/....json"}, ...]}
  bool load_build_table(const std::filesystem::path& file, std::string& error);
  int scene_count() const { return static_cast<int>(entries_.size()); }
  const std::string& scene_name(int index) const { return entries_.at(index).name; }
  int index_of(const std::string& name) const;

  int active_index() const { return active_index_; }
  const std::string& active_name() const { return active_name_; }
  uint32_t active_scene_id() const { return scene_id_; }
  uint64_t loads_completed() const { return loads_completed_; }

  void request_load(int index);
  bool request_load(const std::string& name);
  bool has_pending() const { return pending_ >= 0; }
  // End of frame: performs a requested load. Returns whether a scene was loaded.
  bool process_pending();
  // Loads at once; used by tools and tests outside a frame.
  bool load_now(int index, std::string& error);

 private:
  struct Entry {
    std::string name;
    std::filesystem::path file;
  };
  Engine& engine_;
  std::vector<Entry> entries_;
  int active_index_ = -1;
  std::string active_name_;
  uint32_t scene_id_ = 0;
  int pending_ = -1;
  uint64_t loads_completed_ = 0;
};

}  // namespace ef
