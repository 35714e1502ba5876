/*
 * Reads the command line in one pass from left to right into an AppOptions that starts at its
 * defaults, and holds the texts that describe the options. The first bad argument ends the pass
 * with a message and no options, so a caller can't see a half-filled set. An option given twice
 * keeps its last value. The usage and help texts are separate literals, so a change to the chain
 * of options has to be carried over to them by hand.
 */
#include "platform/app/app_options.h"

#include <cstdint>
#include <string_view>

#include "platform/ads/simulated_ad_network.h"
#include "platform/core/number_text.h"

namespace ef {

// Points at a string literal, so the caller has nothing to free.
const char* app_usage() {
  return "usage: emberfall [--headless] [--script FILE] [--seed N] [--prefs PATH] [--assets DIR]\n"
         "                 [--scene N] [--frames N] [--measure] [--msaa N] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
         "                 [--ads fill|nofill|slow|flaky|offline]\n";
}

const char* app_help() {
  return "Emberfall: a first-person shooter for touch screens and desktops.\n\n"
         "usage: emberfall [options]\n\n"
         "  --headless          run without a window or sound; prints what the first scene shows\n"
         "  --script FILE       run console commands from FILE (see docs/console.md), then exit with\n"
         "                      its result; it starts from no scene (its own `scene` loads one), and\n"
         "                      in a window every scripted frame is drawn\n"
         "  --scene N           start in the scene with build index N (0 menu, 1 tutorial, 2-19 story,\n"
         "                      20 arcade, 21-25 gun levels)\n"
         "  --frames N          run N fixed frames of 1/60 s, then exit\n"
         "  --measure           print frame-time figures of a --frames or --script run\n"
         "  --msaa N            starting multisample count: 0, 2 or 4 (default: chosen for the device)\n"
         "  --screenshot FILE   write the last picture to FILE (PNG; windowed runs only)\n"
         "  --prefs PATH        keep stored settings in PATH instead of the user's data folder\n"
         "  --assets DIR        read scenes, templates and fonts from DIR\n"
         "  --seed N            seed for everything random, so runs repeat exactly\n"
         "  --size WxH          window size, e.g. 1600x900\n"
         "  --fullscreen        start fullscreen (F11 toggles)\n"
         "  --ads MODE          simulated advert network: fill, nofill, slow, flaky or offline\n"
         "  --help, -h          this text\n\n"
         "In a window: WASD or a pad's left stick walks; the mouse (captured while playing) or the right\n"
         "stick looks; left click or the right trigger attacks; R or X reloads; 1-5, the wheel or the\n"
         "bumpers pick hotbar slots; Escape or Start pauses and goes back; ` opens the console;\n"
         "F12 saves a screenshot; M turns mouse look off; F11 toggles fullscreen.\n";
}

// `error` is written on the failing paths alone; after a success it still holds whatever the
// caller passed in.
std::optional<AppOptions> parse_app_options(int argc, char** argv, std::string& error) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the following argument as the value and moves the loop index past it, so it isn't read
    // as an option. The value isn't inspected: `--script --headless` asks for a script named
    // "--headless".
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    // The range starts at 0, which leaves the -1 defaults of frames and msaa to mean that the
    // option was not given. Callers pass a `max` that fits an int, so their narrowing casts lose
    // nothing.
    auto number = [&](const char* s, int64_t max, int64_t& out) {
      std::string why;
      if (parse_int_in(s, 0, max, out, why)) return true;
      error = std::string(a) + ": " + why;
      return false;
    };
    int64_t n = 0;
    // --help just sets its flag and the pass goes on, so a bad argument after it still fails the
    // whole line.
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--measure") o.measure = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--script") { auto* s = next("a file"); if (!s) return std::nullopt; o.script = s; }
    else if (a == "--prefs") { auto* s = next("a path"); if (!s) return std::nullopt; o.prefs_path = s; }
    else if (a == "--assets") { auto* s = next("a folder"); if (!s) return std::nullopt; o.assets_dir = s; }
    else if (a == "--screenshot") { auto* s = next("a file"); if (!s) return std::nullopt; o.screenshot = s; }
    else if (a == "--ads") {
      auto* s = next("fill, nofill, slow, flaky or offline");
      if (!s) return std::nullopt;
      // The parsed mode serves as a check of the name; the options keep the text itself.
      AdNetworkMode m;
      if (!parse_ad_network_mode(s, m)) { error = std::string("--ads: unknown mode ") + s + " (fill, nofill, slow, flaky, offline)"; return std::nullopt; }
      o.ads = s;
    }
    else if (a == "--seed") {
      auto* s = next("a number");
      std::string why;
      if (!s) return std::nullopt;
      // The seed may use all 64 unsigned bits, more than the signed `number` helper can hold, so
      // it is parsed on its own.
      if (!parse_uint_in(s, UINT64_MAX, o.seed, why)) { error = "--seed: " + why; return std::nullopt; }
    }
    else if (a == "--scene") { auto* s = next("a build index"); if (!s || !number(s, INT32_MAX, n)) return std::nullopt; o.scene = static_cast<int>(n); }
    else if (a == "--msaa") {
      auto* s = next("0, 2 or 4");
      if (!s || !number(s, 4, n)) return std::nullopt;
      // The range check lets 1 and 3 through, so the accepted counts are tested one by one.
      if (n != 0 && n != 2 && n != 4) { error = "--msaa wants 0, 2 or 4"; return std::nullopt; }
      o.msaa = static_cast<int>(n);
    }
    else if (a == "--frames") { auto* s = next("a number"); if (!s || !number(s, INT32_MAX, n)) return std::nullopt; o.frames = static_cast<int>(n); }
    else if (a == "--size") {
      auto* s = next("WxH");
      if (!s) return std::nullopt;
      const std::string_view wh = s;
      // Splits at the first lowercase x: "1600x900" gives "1600" and "900", while "1600X900" has
      // no split and is refused.
      const size_t x = wh.find('x');
      int64_t w = 0, h = 0;
      std::string why;
      // The missing x must be tested first: npos + 1 wraps to 0, and the height would be read from
      // the whole text.
      if (x == std::string_view::npos || !parse_int_in(wh.substr(0, x), 64, 16384, w, why) ||
          !parse_int_in(wh.substr(x + 1), 64, 16384, h, why)) {
        // `why` stays empty when the x was missing, and the message then ends at its example.
        error = "--size wants WxH, each 64..16384, e.g. 1280x720" + (why.empty() ? std::string() : ": " + why);
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      // Words without dashes end up here too, as there are no positional arguments.
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace ef
