#include "platform/prefs/pref_path.h"

#include <SDL.h>

#include <cstdlib>

namespace ef {

namespace {
constexpr const char* kFileName = "settings.txt";
}

std::filesystem::path prefs_file_for(const char* sdl_pref_dir, const char* home) {
    if (sdl_pref_dir != nullptr && *sdl_pref_dir != '\0') return std::filesystem::path(sdl_pref_dir) / kFileName;
    // Without a home folder, the working directory is the last place that still works.
    std::filesystem::path base = (home != nullptr && *home != '\0') ? std::filesystem::path(home) : ".";
    return base / ".local" / "share" / "emberfall" / kFileName;
}

std::filesystem::path default_prefs_file() {
    char* sdl_dir = SDL_GetPrefPath("emberfall", "emberfall");
    std::filesystem::path result = prefs_file_for(sdl_dir, std::getenv("HOME"));
    SDL_free(sdl_dir);
    return result;
}

}  // namespace ef
