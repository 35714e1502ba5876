#pragma once
// A story level with its player, and enemies spawned from the shipped templates.
#include <string>

#include <gtest/gtest.h>

#include "enemies/rakip_kodu.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/ui/text.h"
#include "player/karakter_kontrol.h"
#include "support/level_world.h"

namespace ef::test {

class EnemyTest : public ::testing::Test {
 protected:
  // An empty yard: level 2 without the enemies its level file places.
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(world_.load(2, err)) << err;
    for (auto* r : std::vector<GameObject*>(engine().roots()))
      if (r->tag() == "rakip") engine().destroy(r);
    world_.frames(1);
    player_ = engine().find_with_tag("Player");
    ASSERT_NE(player_, nullptr);
    level_ = player_->get_component<oyun_ici_kontrol>();
    hero_ = player_->get_component<karakter_kontrol>();
    level_->enemy_count = 100;
  }

  Engine& engine() { return world_.engine(); }

  // kind: normal, elite, pink, boss. The enemy is made under a hidden holder, so `before` can
  // change it before its creation runs, then becomes a root of its own.
  template <class F>
  rakip_kodu* spawn(const std::string& kind, glm::vec3 at, F&& before) {
    GameObject* holder = engine().create_object("Holder");
    holder->set_active(false);
    GameObject* e = engine().instantiate("enemy_" + kind, at, glm::quat(1, 0, 0, 0), holder);
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    if (kind == "boss") e->set_name("BOSS");
    auto* r = e->get_component<rakip_kodu>();
    r->oyuncu = player_;
    before(*r);
    e->set_parent(nullptr, true);
    engine().destroy(holder);
    return r;
  }
  rakip_kodu* spawn(const std::string& kind, glm::vec3 at) {
    return spawn(kind, at, [](rakip_kodu&) {});
  }
  // The enemy faces +z, towards a player standing at z = 10 by default.
  void place_player(glm::vec3 p) { player_->set_position(p); }

  std::string hit_text() const { return level_->hit_text->text; }

  LevelWorld world_;
  GameObject* player_ = nullptr;
  oyun_ici_kontrol* level_ = nullptr;
  karakter_kontrol* hero_ = nullptr;
};

}  // namespace ef::test
