#pragma once
// Where F12 puts its pictures: the user's pictures folder when there is one, else the game's data
// folder; names carry the local date and time so shots never overwrite each other.
#include <ctime>
#include <filesystem>

namespace ef {

// `xdg_pictures` and `home` as read from the environment (may be null).
std::filesystem::path screenshot_folder(const char* xdg_pictures, const char* home, const std::filesystem::path& data);
std::filesystem::path screenshot_file(const std::filesystem::path& folder, std::time_t when);

}  // namespace ef
