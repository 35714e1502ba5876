#pragma once
// Reads the advertising build settings (app id, ad unit ids) from a JSON file:
//   {"app_id": "...", "banner": "...", "interstitial": "...", "rewarded": "..."}
#include <filesystem>
#include <string>

#include "platform/ads/ad_network.h"

namespace ef {

// False with `error` naming the file and the key when it can't be read; `out` is then untouched.
bool load_ad_settings(const std::filesystem::path& file, AdSettings& out, std::string& error);

}  // namespace ef
