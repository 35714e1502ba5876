#pragma once
// Object templates: JSON files under assets/templates, parsed once and cached.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ef {

struct TemplatePlan;

class TemplateLibrary {
 public:
  explicit TemplateLibrary(std::filesystem::path dir);
  ~TemplateLibrary();
  // nullptr with `error` filled when the file is missing or not valid JSON.
  const nlohmann::json* get(const std::string& name, std::string& error);
  std::filesystem::path file_of(const std::string& name) const;
  // Drops a cached template so the next get() reads its file again (tools that rewrite it),
  // and every kept plan, as one may include the forgotten template.
  void forget(const std::string& name);
  // The plan kept from a template's first build (see SceneLoader), or nullptr.
  const TemplatePlan* plan(const std::string& name) const;
  void keep_plan(const std::string& name, std::unique_ptr<TemplatePlan> plan);

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
  std::map<std::string, std::unique_ptr<TemplatePlan>> plans_;
};

}  // namespace ef
