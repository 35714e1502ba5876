// Every story level's pickups come to rest where the player can reach them.
#include "weapons_fixture.h"

#include "weapons/item_kodu.h"

namespace ef {
namespace {

class StoryPickups : public ::testing::TestWithParam<int> {
 protected:
  test::LevelWorld world_;
};

TEST_P(StoryPickups, RestOnTheGroundNearTheStart) {
  std::string err;
  ASSERT_TRUE(world_.load(GetParam(), err)) << err;
  Engine& engine = world_.engine();
  // The level's enemies are left asleep where they stand: nothing here walks into a trigger.
  world_.frames(60);
  GameObject* player = engine.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  int items = 0;
  for (item_kodu* item : engine.find_components<item_kodu>()) {
    GameObject& o = item->object();
    ++items;
    auto* rb = o.get_component<Rigidbody>();
    ASSERT_NE(rb, nullptr) << o.name();
    EXPECT_LT(rb->speed(), 3.0f) << o.name();
    EXPECT_GT(o.position().y, -0.2f) << o.name();
    EXPECT_LT(o.position().y, 3.0f) << o.name();
    EXPECT_LT(glm::length(o.position() - player->position()), 12.0f) << o.name();
  }
  EXPECT_GT(items, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryPickups, ::testing::Range(2, 20));

}  // namespace
}  // namespace ef
