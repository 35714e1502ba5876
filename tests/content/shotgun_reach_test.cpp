// The shotgun's gun level sets its sleepers 12 to 28 units from where the player starts. Its
// pellets hurt only heads and limbs, so the shell's pattern must reach them there: one shell
// aimed at each sleeper's head, fired from the start, hurts it.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "enemies/rakip_kodu.h"
#include "player/karakter_kontrol.h"
#include "platform/scene_physics/sphere_collider.h"
#include "support/level_world.h"
#include "weapons/aksiyon_kontrol.h"

namespace ef {
namespace {

constexpr int kShotgunLevel = 23;

GameObject* head_of(GameObject& o) {
  if (o.tag() == "kritik_bolge") return &o;
  for (auto* c : o.children())
    if (GameObject* h = head_of(*c)) return h;
  return nullptr;
}

TEST(ShotgunReach, AShellAtEachSleepersHeadFromTheStartHurtsIt) {
  int enemies = 0;
  for (int i = 0;; ++i) {
    test::LevelWorld world;
    ASSERT_TRUE(world.table_ok());
    std::string err;
    ASSERT_TRUE(world.load(kShotgunLevel, err)) << err;
    Engine& engine = world.engine();
    std::vector<rakip_kodu*> sleepers = engine.find_components<rakip_kodu>();
    if (i >= static_cast<int>(sleepers.size())) break;
    ++enemies;
    rakip_kodu& target = *sleepers[i];
    GameObject* head = head_of(target.object());
    ASSERT_NE(head, nullptr);
    const glm::vec3 aim = head->position() + head->rotation() * head->get_component<SphereCollider>()->center;

    GameObject* player = engine.find_with_tag("Player");
    auto* legs = player->get_component<karakter_kontrol>();
    const glm::vec3 eye = legs->kamera->position();
    const glm::vec3 d = aim - eye;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Forward is -z and a positive yaw turns left.
    player->set_rotation(glm::angleAxis(std::atan2(-d.x, -d.z), glm::vec3(0, 1, 0)));
    legs->dikey_kayma = glm::degrees(std::atan2(d.y, flat));
    legs->kamera->set_local_euler_angles({legs->dikey_kayma, 0.0f, 0.0f});
    world.frames(1);
    player->get_component<aksiyon_kontrol>()->firlat();
    world.frames(40);
    EXPECT_LT(target.can, 100) << target.object().name() << ", " << glm::length(d) << " units off, is unhurt";
  }
  EXPECT_GE(enemies, 4);
}

}  // namespace
}  // namespace ef
