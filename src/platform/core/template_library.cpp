/*
 * Loads template JSON on first request and keeps the parsed document, alongside build plans that
 * callers hand over. get() checks the cache, resolves the name inside the folder, then reads and
 * parses; only success is cached, so a failed name is tried again next time. The library owns
 * both, and callers get plain pointers.
 */
#include "platform/core/template_library.h"

#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"
#include "platform/core/template_plan.h"

namespace ef {

TemplateLibrary::TemplateLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::forget(const std::string& name) {
  // Pointers that get() returned for this name, and all from plan(), are invalid after this.
  cache_.erase(name);
  plans_.clear();
}

const TemplatePlan* TemplateLibrary::plan(const std::string& name) const {
  const auto it = plans_.find(name);
  return it == plans_.end() ? nullptr : it->second.get();
}

void TemplateLibrary::keep_plan(const std::string& name, std::unique_ptr<TemplatePlan> plan) {
  plans_[name] = std::move(plan);
}

std::filesystem::path TemplateLibrary::file_of(const std::string& name) const { return dir_ / (name + ".json"); }

const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  // Template names are plain names or sub/paths; never leave the templates folder.
  std::filesystem::path file;
  std::string why;
  if (!resolve_asset_path(dir_, name + ".json", file, why)) {
    error = "bad template name '" + name + "': " + why;
    return nullptr;
  }
  std::string text;
  if (!read_asset_file(file, text, why)) {
    error = file.string() + ": no such template (" + why + ")";
    return nullptr;
  }
  // With exceptions off, a syntax error yields a discarded value, tested below.
  auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
  if (doc->is_discarded() || !doc->is_object()) {
    error = file.string() + ": not a valid JSON object";
    return nullptr;
  }
  auto* raw = doc.get();
  cache_[name] = std::move(doc);
  return raw;
}

}  // namespace ef
