#include "platform/app/app_options.h"

#include <cstdlib>
#include <string_view>

namespace ef {

const char* app_usage() {
  return "usage: emberfall [--headless] [--script FILE] [--seed N] [--prefs PATH] [--assets DIR]\n"
         "                 [--scene N] [--frames N] [--measure] [--msaa N] [--screenshot FILE] [--size WxH] [--fullscreen]\n";
}

std::optional<AppOptions> parse_app_options(int argc, char** argv, std::string& error) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    auto number = [&](const char* s, long long& out) {
      char* end = nullptr;
      out = std::strtoll(s, &end, 10);
      if (!*s || *end) {
        error = std::string(a) + ": not a number: " + s;
        return false;
      }
      return true;
    };
    long long n = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--measure") o.measure = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--script") { auto* s = next("a file"); if (!s) return std::nullopt; o.script = s; }
    else if (a == "--prefs") { auto* s = next("a path"); if (!s) return std::nullopt; o.prefs_path = s; }
    else if (a == "--assets") { auto* s = next("a folder"); if (!s) return std::nullopt; o.assets_dir = s; }
    else if (a == "--screenshot") { auto* s = next("a file"); if (!s) return std::nullopt; o.screenshot = s; }
    else if (a == "--seed") { auto* s = next("a number"); if (!s || !number(s, n)) return std::nullopt; o.seed = static_cast<uint64_t>(n); }
    else if (a == "--scene") { auto* s = next("a build index"); if (!s || !number(s, n)) return std::nullopt; o.scene = static_cast<int>(n); }
    else if (a == "--msaa") {
      auto* s = next("0, 2 or 4");
      if (!s || !number(s, n)) return std::nullopt;
      if (n != 0 && n != 2 && n != 4) { error = "--msaa wants 0, 2 or 4"; return std::nullopt; }
      o.msaa = static_cast<int>(n);
    }
    else if (a == "--frames") { auto* s = next("a number"); if (!s || !number(s, n)) return std::nullopt; o.frames = static_cast<int>(n); }
    else if (a == "--size") {
      auto* s = next("WxH");
      if (!s) return std::nullopt;
      int w = 0, h = 0;
      if (std::sscanf(s, "%dx%d", &w, &h) != 2 || w < 64 || h < 64) { error = "--size wants WxH, e.g. 1280x720"; return std::nullopt; }
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace ef
