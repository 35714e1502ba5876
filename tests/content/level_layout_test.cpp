// Every story level plays through on foot: the player, each enemy and each pickup stand on one
// navigation island once the doors are broken, and a door keeps its room shut until then.
#include <gtest/gtest.h>

#include "level/kapi_kontrol.h"
#include "platform/core/game_object.h"
#include "support/level_world.h"

namespace ef {
namespace {

class StoryLevel : public ::testing::TestWithParam<int> {};

TEST_P(StoryLevel, EveryEnemyAndPickupIsReachableOnceTheDoorsBreak) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(GetParam(), err)) << err;
  world.frames(1);
  Engine& engine = world.engine();
  // Everything below asks this mesh for its answers, so a level without one stops here, before the
  // reachability checks run.
  ASSERT_NE(world.navigation().mesh(), nullptr);
  GameObject* player = engine.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  const glm::vec3 start = player->position();
  ASSERT_TRUE(world.navigation().nearest_point(start)) << "the player starts off the mesh";

  std::vector<GameObject*> enemies, pickups;
  // Only root objects are looked at; an enemy or pickup nested under another object is not part of
  // this check.
  for (GameObject* root : engine.roots()) {
    if (root->tag() == "rakip") enemies.push_back(root);
    if (root->tag() == "env_nesne") pickups.push_back(root);
  }
  const auto doors = engine.find_components<kapi_kontrol>();
  bool some_shut_in = false;
  for (GameObject* e : enemies) some_shut_in |= !world.navigation().reachable(start, e->position());
  // The equality works both ways: with doors at least one enemy must be cut off from the start,
  // and without doors none may be.
  EXPECT_EQ(some_shut_in, !doors.empty()) << "a door should shut a room in, and only a door";

  for (kapi_kontrol* d : doors) d->yok_et();
  world.frames(2);
  for (GameObject* e : enemies)
    EXPECT_TRUE(world.navigation().reachable(start, e->position())) << e->name() << " at " << e->position().x << ", "
                                                                     << e->position().z;
  // A pickup may lie or hang above the floor, so its own height is taken off and the question is
  // put at y = 0.
  for (GameObject* p : pickups)
    EXPECT_TRUE(world.navigation().reachable(start, p->position() - glm::vec3(0, p->position().y, 0)))
        << p->name() << " at " << p->position().x << ", " << p->position().z;
}

// The end of a gtest Range is left out, so this runs levels 2 to 19.
INSTANTIATE_TEST_SUITE_P(Levels, StoryLevel, ::testing::Range(2, 20));

}  // namespace
}  // namespace ef
