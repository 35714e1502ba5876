/*
 * Picks the folder by testing candidates in order, and builds a file name that is free at the time
 * of the check; neither function creates anything on disk.
 */
#include "platform/app/screenshot_folder.h"

#include <string>
#include <system_error>

namespace ef {

namespace {
bool is_folder(const std::filesystem::path& p) {
  // With an error code, a missing or unreadable path answers false instead of throwing.
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec);
}
}  // namespace

std::filesystem::path screenshot_folder(const char* xdg_pictures, const char* home, const std::filesystem::path& data) {
  if (xdg_pictures && *xdg_pictures && is_folder(xdg_pictures)) return xdg_pictures;
  if (home && *home && is_folder(std::filesystem::path(home) / "Pictures")) return std::filesystem::path(home) / "Pictures";
  return data;
}

std::filesystem::path screenshot_file(const std::filesystem::path& folder, std::time_t when) {
  std::tm local{};
  // Fills our own struct, unlike localtime, whose shared result another call could overwrite.
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path p = folder / ("emberfall-" + std::string(stamp) + ".png");
  // Two shots in one second get a counter rather than overwriting.
  for (int n = 2; std::filesystem::exists(p); ++n) p = folder / ("emberfall-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p;
}

}  // namespace ef
