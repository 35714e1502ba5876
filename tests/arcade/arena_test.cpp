// The shipped arcade scene: spawn points around the courtyard, every one of them (with the room a
// large wave spreads over) on the navigation mesh and connected to where the player stands.
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include "arcade/CastleDefense.h"
#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/core/engine_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_nav/nav_components.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_components.h"
#include "platform/scene_physics/physics_system.h"

namespace ef {
namespace {

class ArcadeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::fresh_test_dir("ef_arena");
    prefs_ = std::make_unique<PrefsStore>(dir_ / "prefs.txt", [](const std::string&) {});
    engine_ = std::make_unique<Engine>(EngineConfig{EF_ASSETS_DIR}, *prefs_);
    engine_->log().set_echo(false);
    register_engine_components(engine_->registry());
    register_physics_components(engine_->registry());
    register_nav_components(engine_->registry());
    register_game_components(engine_->registry());
    physics_ = std::make_unique<PhysicsSystem>(*engine_);
    nav_ = std::make_unique<NavigationSystem>(*engine_);
    std::string err;
    ASSERT_TRUE(engine_->scenes().load_build_table(std::filesystem::path(EF_ASSETS_DIR) / "build.json", err)) << err;
    ASSERT_TRUE(engine_->scenes().load_now(20, err)) << err;
    engine_->frame(1.0f / 60.0f);
    GameObject* holder = engine_->find_with_tag("arcade");
    ASSERT_NE(holder, nullptr);
    cd_ = holder->get_component<CastleDefense>();
    ASSERT_NE(cd_, nullptr);
  }
  void TearDown() override {
    nav_.reset();
    physics_.reset();
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<NavigationSystem> nav_;
  CastleDefense* cd_ = nullptr;
};

TEST_F(ArcadeScene, WavesArriveFromSeveralSidesOverWalkableGround) {
  // Six points in use: the rotation never takes the last entry.
  ASSERT_GE(cd_->spawnlar.size(), 7u);
  ASSERT_TRUE(nav_->rebuild());
  const nav::NavMesh* mesh = nav_->mesh();
  GameObject* player = engine_->find_with_tag("Player");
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
