// A throw happens only when the view meets something within 350 units. Aimed up over a level's
// walls to lob an item, the view must still meet the land round the level, in every direction.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/physics_types.h"
#include "support/level_world.h"

namespace ef {
namespace {

class ThrowSight : public ::testing::TestWithParam<int> {};

TEST_P(ThrowSight, ALobOverTheWallsHasSomethingInSight) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(GetParam(), err)) << err;
  world.frames(1);
  GameObject* player = world.engine().find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  auto* q = world.engine().find_service<PhysicsQueries>();
  ASSERT_NE(q, nullptr);
  const glm::vec3 eye = player->position() + glm::vec3(0, 2.35f, 0);
  for (float up : {10.0f, 25.0f, 45.0f})
    for (int k = 0; k < 16; ++k) {
      const float a = k * 3.14159265f / 8.0f, e = glm::radians(up);
      const glm::vec3 dir(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
      EXPECT_TRUE(q->raycast(eye, dir, 350.0f, kDefaultQueryMask).has_value())
          << "open sky " << up << " degrees up, heading " << k * 22.5f;
    }
}

// The tutorial and a story level of each stage (a gun level fires, it does not throw).
INSTANTIATE_TEST_SUITE_P(Levels, ThrowSight, ::testing::Values(1, 2, 7, 12, 19));

}  // namespace
}  // namespace ef
