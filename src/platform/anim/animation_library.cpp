#include "platform/anim/animation_library.h"

#include <fstream>
#include <sstream>

#include "platform/anim/animation_file.h"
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
  if (name.empty() || name.find("..") != std::string::npos) {
    log_.write("animation: " + file + ": not a valid animation name");
    return nullptr;
  }
  std::ifstream in(dir_ / (name + ".json"), std::ios::binary);
  if (!in) {
    log_.write("animation: " + file + ": file not found");
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto c = std::make_shared<AnimationController>();
  std::string error;
  if (!AnimationFile::parse(text.str(), *c, error)) {
    log_.write("animation: " + file + ": " + error);
    return nullptr;
  }
  c->name = name;
  return c;
}

}  // namespace ef
