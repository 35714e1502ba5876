#pragma once

#include <filesystem>

namespace ef {

// Where the settings live on this device: the SDL per-user data folder, or
// $HOME/.local/share/emberfall/ when SDL cannot tell.
std::filesystem::path default_prefs_file();

// The choice behind default_prefs_file(), given SDL's answer (may be null) and $HOME (may be null).
std::filesystem::path prefs_file_for(const char* sdl_pref_dir, const char* home);

}  // namespace ef
