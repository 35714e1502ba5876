/*
 * Loads the four advertising ids from a JSON file, stopping at the first problem with a message
 * that names the file.
 */
#include "platform/ads/ad_settings_file.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"

namespace ef {

bool load_ad_settings(const std::filesystem::path& file, AdSettings& out, std::string& error) {
  std::string text, why;
  if (!read_asset_file(file, text, why)) {
    error = file.string() + ": cannot be read: " + why;
    return false;
  }
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // test turns into an error.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + ": not a JSON object";
    return false;
  }
  // Filled locally and moved to `out` after the last key passes, so a failure halfway leaves the
  // caller's settings as they were.
  AdSettings s;
  struct Key {
    const char* name;
    std::string* field;
  } keys[] = {{"app_id", &s.app_id}, {"banner", &s.banner_unit}, {"interstitial", &s.interstitial_unit},
              {"rewarded", &s.rewarded_unit}};
  for (const Key& k : keys) {
    auto it = j.find(k.name);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
      error = file.string() + ": \"" + k.name + "\" must be a non-empty string";
      return false;
    }
    *k.field = it->get<std::string>();
  }
  out = std::move(s);
  return true;
}

}  // namespace ef
