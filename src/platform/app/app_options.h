#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ef {

struct AppOptions {
  bool headless = false;
  std::string script;          // --script FILE: run console commands, exit with their verdict
  uint64_t seed = 1;
  std::string prefs_path;      // --prefs PATH: overrides the user's data directory
  std::string assets_dir;      // --assets DIR
  int scene = 0;               // --scene N: first scene
  int frames = -1;             // --frames N: stop after N frames (no script)
  std::string screenshot;      // --screenshot FILE: written after the script or the frames
  bool measure = false;        // --measure: print frame-time figures of a --frames run
  int msaa = -1;               // --msaa N: starting sample count (0, 2, 4); -1: chosen for the device
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string ads = "fill";    // --ads fill|nofill|slow|flaky|offline: the simulated ad network's outcome
  bool help = false;
};

// Returns std::nullopt and fills `error` on a bad command line.
std::optional<AppOptions> parse_app_options(int argc, char** argv, std::string& error);
const char* app_usage();
// What each option does and the desktop controls, for --help.
const char* app_help();

}  // namespace ef
