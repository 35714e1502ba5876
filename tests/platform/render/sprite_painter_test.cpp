// The damage vignette carries its own red: clear in the middle, strongest at the edges.
#include "platform/render/sprite_painter.h"

#include <gtest/gtest.h>

namespace ef {
namespace {

TEST(VignetteSprite, ClearCentreRedRimOpaqueCorners) {
  const int n = 128;
  const auto px = paint_builtin_sprite(BuiltinSprite::Vignette, n);
  auto at = [&](int x, int y, int c) { return int(px[(static_cast<size_t>(y) * n + x) * 4 + c]); };
  EXPECT_EQ(at(n / 2, n / 2, 3), 0) << "the middle of the view stays clear";
  EXPECT_EQ(at(0, 0, 3), 255);
  EXPECT_GE(at(0, n / 2, 3), 200) << "the side edges carry most of the colour";
  EXPECT_LT(at(n / 2 - 20, n / 2, 3), at(n / 2 - 50, n / 2, 3)) << "it grows toward the edge";
  for (int i = 0; i < n; i += 7) {
    EXPECT_GT(at(i, i, 0), 4 * at(i, i, 1)) << "red at " << i;
    EXPECT_GT(at(i, i, 0), 4 * at(i, i, 2)) << "red at " << i;
  }
}

}  // namespace
}  // namespace ef
