// A corpse goes down at once: killed while it stands idle, it must not stay balanced upright on
// its legs before it tips (the player reads that as an enemy that did not die).
#include <cmath>

#include "enemies/enemy_fixture.h"

namespace ef {
namespace {

using test::EnemyTest;

class CorpseFall : public EnemyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorpseFall, IdleEnemyIsDownWithinASecond) {
  rakip_kodu* e = spawn(GetParam(), {-6, 0, 4});
  ASSERT_NE(e, nullptr);
  world_.frames(60);  // settled in its idle pose, asleep, out of the player's reach
  ASSERT_FALSE(e->tetiklendi);
  auto top = [&] {
    float y = 0.0f;
    for (auto& b : e->rb) y = std::max(y, b->object().position().y);
    return y;
  };
  const float standing = top();
  // A taller body tips slower, by the square root of its height.
  const float scale = e->offset.y / 2.5f;
  e->yan();
  world_.frames(static_cast<int>(std::lround(60 * 0.8f * std::sqrt(scale))));
  EXPECT_LT(top(), 0.6f * standing) << GetParam() << " still stands";
}

// Burned mid-stride (no push from a hit), it must not come to rest kneeling with its torso upright.
TEST_P(CorpseFall, BurnedRunningItLiesDown) {
  place_player({-6, 0, 24});
  rakip_kodu* e = spawn(GetParam(), {-6, 0, 4});
  ASSERT_NE(e, nullptr);
  world_.frames(30);
  auto top = [&] {
    float y = 0.0f;
    for (auto& b : e->rb) y = std::max(y, b->object().position().y);
    return y;
  };
  const float standing = top();
  e->tetikle();
  world_.frames(12);  // into its run
  e->yan();
  world_.frames(240);
  EXPECT_LT(top(), 0.35f * standing) << GetParam() << " rests propped up";
}

INSTANTIATE_TEST_SUITE_P(Variants, CorpseFall, ::testing::Values("normal", "pink", "elite"));

}  // namespace
}  // namespace ef
