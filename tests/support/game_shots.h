#pragma once
// Runs the real game, windowed, on a console script that writes screenshots, and reads the
// pictures back: for tests that judge what a player would see. Needs a display (xvfb-run in CI);
// without one every test of the suite skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image.h>

#include "support/display.h"

namespace ef::test {

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;  // top-down
  glm::vec3 at(int x, int y_from_top) const {
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y_from_top) * w + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // Standard deviation of brightness over a region, in 0..1 units.
  float spread(int x0, int y0, int x1, int y1) const {
    double s = 0, s2 = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        glm::vec3 c = at(x, y);
        double l = (c.r + c.g + c.b) / 3.0;
        s += l;
        s2 += l * l;
        ++n;
      }
    double m = s / n;
    return static_cast<float>(std::sqrt(std::max(0.0, s2 / n - m * m)));
  }
};

// An empty picture (0 x 0) when the file is missing or unreadable.
inline Picture load_picture(const std::filesystem::path& p) {
  Picture pic;
  int n = 0;
  if (std::uint8_t* data = stbi_load(p.string().c_str(), &pic.w, &pic.h, &n, 3)) {
    pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
  }
  return pic;
}

// Mean absolute difference per channel, 0..1; the pictures must be the same size.
inline double mean_difference(const Picture& a, const Picture& b) {
  double d = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) d += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return d / static_cast<double>(a.rgb.size()) / 255.0;
}

// A suite that runs the game once, in a fresh folder, before its first test. The suite names
// itself as the parameter, so each suite has its own run:
//   class Tour : public GameShots<Tour> {
//     static void SetUpTestSuite() { run_game(EF_SHOT_DIR, EF_SHOT_SCRIPT, "tour.log"); } };
template <class Suite>
class GameShots : public ::testing::Test {
 protected:
  static void run_game(const std::filesystem::path& dir, const std::filesystem::path& script, const char* log_name) {
    if (!display_available()) return;
    dir_ = dir;
    log_name_ = log_name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ostringstream cmd;
    cmd << "cd '" << dir.string() << "' && '" << EF_EMBERFALL << "' --script '" << script.string() << "' --prefs '"
        << (dir / "prefs.txt").string() << "' > " << log_name << " 2>&1";
    exit_code_ = std::system(cmd.str().c_str());
    ran_ = true;
  }
  void SetUp() override {
    if (!ran_) GTEST_SKIP() << "no display; run under xvfb-run";
  }
  // What the game printed.
  static std::string log() {
    std::ifstream f(dir_ / log_name_);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  static Picture shot(const char* name) { return load_picture(dir_ / name); }

  static inline bool ran_ = false;
  static inline int exit_code_ = -1;
  static inline std::filesystem::path dir_;
  static inline std::string log_name_;
};

}  // namespace ef::test
