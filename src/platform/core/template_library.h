#pragma once
// Object templates: JSON files under assets/templates, parsed once and cached.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ef {

class TemplateLibrary {
 public:
  explicit TemplateLibrary(std::filesystem::path dir);
  ~TemplateLibrary();
  // nullptr with `error` filled when the file is missing or not valid JSON.
  const nlohmann::json* get(const std::string& name, std::string& error);
  std::filesystem::path file_of(const std::string& name) const;
  // Drops a cached template so the next get() reads its file again (tools that rewrite it).
  void forget(const std::string& name);

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
};

}  // namespace ef
