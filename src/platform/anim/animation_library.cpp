/*
 * Loads a controller on the first request for its name and keeps the outcome, good or bad, so that
 * later requests touch neither the disk nor the parser until the cache is cleared.
 */
#include "platform/anim/animation_library.h"

#include "platform/anim/animation_file.h"
#include "platform/core/asset_path.h"
#include "platform/core/log.h"

namespace ef {

std::shared_ptr<const AnimationController> AnimationLibrary::get(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  auto c = load(name);
  cache_.emplace(name, c);
  return c;
}

std::shared_ptr<const AnimationController> AnimationLibrary::load(const std::string& name) {
  const std::string file = "animations/" + name + ".json";
  std::filesystem::path path;
  std::string text;
  std::string error;
  if (!resolve_asset_path(dir_, name + ".json", path, error) || !read_asset_file(path, text, error)) {
    log_.write("animation: " + file + ": " + error);
    return nullptr;
  }
  auto c = std::make_shared<AnimationController>();
  if (!AnimationFile::parse(text, *c, error)) {
    log_.write("animation: " + file + ": " + error);
    return nullptr;
  }
  // Set after parsing, because a successful parse moves a whole new controller over *c and would
  // wipe a name given earlier.
  c->name = name;
  return c;
}

}  // namespace ef
