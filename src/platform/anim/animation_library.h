#pragma once
// Animation files by name, read once from a folder and shared by every animator using them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/anim/animation_controller.h"

namespace ef {

class Log;

class AnimationLibrary {
 public:
  AnimationLibrary(std::filesystem::path dir, Log& log) : dir_(std::move(dir)), log_(log) {}

  // The controller in <dir>/<name>.json; nullptr when it can't be used, logged once per name.
  std::shared_ptr<const AnimationController> get(const std::string& name);
  // Forgets every file (and every failure) so the next get reads the disk again.
  void clear() { cache_.clear(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::shared_ptr<const AnimationController> load(const std::string& name);

  std::filesystem::path dir_;
  Log& log_;
  std::map<std::string, std::shared_ptr<const AnimationController>> cache_;  // null remembers a failure
};

}  // namespace ef
