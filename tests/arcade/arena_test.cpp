// The shipped arcade scene: spawn points around the courtyard, every one of them (with the room a
// large wave spreads over) on the navigation mesh and connected to where the player stands.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "support/level_world.h"

#include "arcade/CastleDefense.h"

namespace ef {
namespace {

class ArcadeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.table_ok());
    std::string err;
    ASSERT_TRUE(world_.load(20, err)) << err;
    GameObject* holder = world_.engine().find_with_tag("arcade");
    ASSERT_NE(holder, nullptr);
    cd_ = holder->get_component<CastleDefense>();
    ASSERT_NE(cd_, nullptr);
  }

  test::LevelWorld world_;
  CastleDefense* cd_ = nullptr;
};

TEST_F(ArcadeScene, WavesArriveFromSeveralSidesOverWalkableGround) {
  // Six points in use: the rotation never takes the last entry.
  ASSERT_GE(cd_->spawnlar.size(), 7u);
  ASSERT_TRUE(world_.navigation().rebuild());
  const nav::NavMesh* mesh = world_.navigation().mesh();
  GameObject* player = world_.engine().find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  const glm::vec3 centre = player->position();

  std::set<int> sides;  // eighths of the compass seen from the courtyard
  const float spread = cd_->yayilma * std::sqrt(40.0f);
  for (size_t i = 0; i + 1 < cd_->spawnlar.size(); ++i) {
    GameObject* p = cd_->spawnlar[i].get();
    ASSERT_NE(p, nullptr) << "spawn point " << i;
    const glm::vec3 at = p->position();
    const float angle = std::atan2(at.z - centre.z, at.x - centre.x);
    sides.insert(static_cast<int>(std::floor((angle + 3.14159265f) / (3.14159265f / 4.0f))) % 8);
    EXPECT_TRUE(mesh->reachable(at, centre)) << p->name() << " cannot reach the player";
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 0.5236f;
      const glm::vec3 q = at + glm::vec3(std::cos(a), 0, std::sin(a)) * spread;
      auto snapped = mesh->nearest_point(q);
      ASSERT_TRUE(snapped.has_value()) << p->name() << ": the spread of a large wave leaves the mesh";
      EXPECT_LT(glm::distance(glm::vec2(snapped->x, snapped->z), glm::vec2(q.x, q.z)), 0.8f) << p->name();
    }
  }
  EXPECT_GE(sides.size(), 4u) << "the spawn points crowd on too few sides";
}

}  // namespace
}  // namespace ef
