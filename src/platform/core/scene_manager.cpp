/*
 * Keeps an ordered table of scenes read from JSON and switches the running scene by its index
 * there. A load request only records an index in pending_, so a second valid request made before
 * process_pending runs replaces the first. process_pending then hands that index to load_now,
 * which builds the new scene before unloading the old one.
 */
#include "platform/core/scene_manager.h"


#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"

namespace ef {

bool SceneManager::load_build_table(const std::filesystem::path& file, std::string& error) {
  std::string text, why;
  if (!read_asset_file(file, text, why)) {
    error = file.string() + ": cannot read the build table: " + why;
    return false;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check turns into an error.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = file.string() + ": expected {\"scenes\": [...]}";
    return false;
  }
  std::vector<Entry> entries;
  for (auto& e : doc["scenes"]) {
    // Each accepted entry is pushed, so the size is also the zero-based position of the current
    // one.
    const std::string where = file.string() + ": scene entry " + std::to_string(entries.size());
    if (!e.is_object() || !e.contains("file") || !e["file"].is_string()) {
      error = where + " needs a \"file\"";
      return false;
    }
    if (e.contains("name") && !e["name"].is_string()) {
      error = where + ": \"name\" must be a string";
      return false;
    }
    Entry en;
    // Scene files live beside the table, inside the assets folder.
    if (!resolve_asset_path(file.parent_path(), e["file"].get<std::string>(), en.file, why)) {
      error = where + ": " + why;
      return false;
    }
    // Without a name, "levels/boss.json" is listed as "boss".
    en.name = e.contains("name") ? e["name"].get<std::string>() : en.file.stem().string();
    entries.push_back(std::move(en));
  }
  // Replaced only once every entry has passed, so a failed read leaves the old table in place.
  entries_ = std::move(entries);
  return true;
}

// Names match exactly; with duplicates the lowest index wins, and -1 means not found.
int SceneManager::index_of(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

// A bad index is logged and leaves any earlier request pending.
void SceneManager::request_load(int index) {
  if (index < 0 || index >= scene_count()) {
    engine_.log().write("no scene with build index " + std::to_string(index));
    return;
  }
  pending_ = index;
}

bool SceneManager::request_load(const std::string& name) {
  int i = index_of(name);
  if (i < 0) {
    engine_.log().write("no scene named '" + name + "'");
    return false;
  }
  pending_ = i;
  return true;
}

bool SceneManager::process_pending() {
  if (pending_ < 0) return false;
  int index = pending_;
  // Cleared before loading, so a broken scene is not retried on the next call.
  pending_ = -1;
  std::string error;
  if (!load_now(index, error)) {
    engine_.log().write("scene load failed: " + error);
    return false;
  }
  return true;
}

bool SceneManager::load_now(int index, std::string& error) {
  // Checked again because the table may have been replaced by a shorter one since the request.
  if (index < 0 || index >= scene_count()) {
    error = "no scene with build index " + std::to_string(index);
    return false;
  }
  SceneLoader loader(engine_);
  SceneLoader::SceneResult result;
  // Build first: the running scene stays if the new one is broken.
  if (!loader.load_scene(entries_[index].file, result, error)) return false;
  engine_.unload_scene_objects();
  active_index_ = index;
  active_name_ = entries_[index].name;
  // Raised before attach so that even a reload of the same index gets a new id.
  ++scene_id_;
  engine_.attach(result.roots, scene_id_);
  ++loads_completed_;
  return true;
}

}  // namespace ef
