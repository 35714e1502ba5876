// The game drawn with its enemies: running, striking, as corpses, and the boss with its bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image.h>

#include "display.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  glm::vec3 at(int x, int y_from_top) const {
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y_from_top) * w + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
};

Picture load(const char* name) {
  Picture pic;
  int n = 0;
  const fs::path p = fs::path(EF_SHOT_DIR) / name;
  if (std::uint8_t* data = stbi_load(p.string().c_str(), &pic.w, &pic.h, &n, 3)) {
    pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
  }
  return pic;
}

double difference(const Picture& a, const Picture& b) {
  double d = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) d += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return d / static_cast<double>(a.rgb.size()) / 255.0;
}

class EnemyShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!display_available()) return;
    const fs::path dir = EF_SHOT_DIR;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream cmd;
    cmd << "cd '" << dir.string() << "' && '" << EF_EMBERFALL << "' --script '" << EF_SHOTS_SCRIPT << "' --prefs '"
        << (dir / "prefs.txt").string() << "' > shots.log 2>&1";
    exit_code_ = std::system(cmd.str().c_str());
    ran_ = true;
  }
  void SetUp() override {
    if (!ran_) GTEST_SKIP() << "no display; run under xvfb-run";
  }
  static inline bool ran_ = false;
  static inline int exit_code_ = -1;
};

TEST_F(EnemyShots, EveryPictureIsDrawnAndTheyDiffer) {
  EXPECT_EQ(exit_code_, 0) << "see " << EF_SHOT_DIR << "/shots.log";
  const char* names[] = {"enemies_running.png", "enemy_striking.png", "corpses.png", "boss.png"};
  std::vector<Picture> pics;
  for (const char* n : names) {
    pics.push_back(load(n));
    ASSERT_EQ(pics.back().w, 1280) << n;
    ASSERT_EQ(pics.back().h, 720) << n;
  }
  for (size_t i = 0; i < pics.size(); ++i)
    for (size_t j = i + 1; j < pics.size(); ++j)
      EXPECT_GT(difference(pics[i], pics[j]), 0.01) << names[i] << " and " << names[j] << " look the same";
}

TEST_F(EnemyShots, BossBarIsFullAndShown) {
  Picture boss = load("boss.png");
  ASSERT_EQ(boss.w, 1280);
  // The bar's fill, left of centre, its top 175 px below the screen top.
  for (int x : {400, 640, 900}) {
    glm::vec3 c = boss.at(x, 190);
    EXPECT_GT(c.r, 0.6f) << x;
    EXPECT_GT(c.g, 0.35f) << x;
    EXPECT_LT(c.b, 0.3f) << x;
  }
}

}  // namespace
}  // namespace ef::test
