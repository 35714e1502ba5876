#include "platform/core/template_library.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace ef {

TemplateLibrary::TemplateLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}
TemplateLibrary::~TemplateLibrary() = default;

std::filesystem::path TemplateLibrary::file_of(const std::string& name) const { return dir_ / (name + ".json"); }

const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  // Template names are plain names or sub/paths; never leave the templates folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    error = "bad template name '" + name + "'";
    return nullptr;
  }
  std::ifstream in(file_of(name));
  if (!in) {
    error = file_of(name).string() + ": no such template";
    return nullptr;
  }
  auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(in, nullptr, false));
  if (doc->is_discarded() || !doc->is_object()) {
    error = file_of(name).string() + ": not a valid JSON object";
    return nullptr;
  }
  auto* raw = doc.get();
  cache_[name] = std::move(doc);
  return raw;
}

}  // namespace ef
