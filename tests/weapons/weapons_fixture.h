#pragma once
// A level from the shipped scenes with its player and nothing else in the way, plus helpers to
// place items, enemies and walls and to tap the screen as a finger would.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/rakip_kodu.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/rigidbody.h"
#include "player/karakter_kontrol.h"
#include "support/level_world.h"
#include "weapons/aksiyon_kontrol.h"

namespace ef::test {

class WeaponsTest : public ::testing::Test {
 protected:
  // Level 2 throws, level 21 fires the pistol; the level's enemies are taken away.
  void load(int index) {
    std::string err;
    ASSERT_TRUE(world_.load(index, err)) << err;
    for (auto* r : std::vector<GameObject*>(engine().roots()))
      if (r->tag() == "rakip" || r->tag() == "env_nesne") engine().destroy(r);
    world_.frames(1);
    player_ = engine().find_with_tag("Player");
    ASSERT_NE(player_, nullptr);
    hands_ = player_->get_component<aksiyon_kontrol>();
    hero_ = player_->get_component<karakter_kontrol>();
    level_ = player_->get_component<oyun_ici_kontrol>();
    ASSERT_NE(hands_, nullptr);
    level_->enemy_count = 100;
  }

  Engine& engine() { return world_.engine(); }
  void frames(int n) { world_.frames(n); }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  GameObject* camera() const { return hands_->kamera.get(); }
  // A point `d` units straight ahead of the camera.
  glm::vec3 ahead(float d) const { return camera()->position() + camera()->forward() * d; }

  // An item template instance hanging still in the air (no gravity).
  GameObject* item(const std::string& kind, glm::vec3 at) {
    GameObject* o = engine().instantiate("item_" + kind, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(o, nullptr);
    if (o)
      if (auto* rb = o->get_component<Rigidbody>()) rb->set_use_gravity(false);
    return o;
  }
  // A static box wall of the given size.
  GameObject* wall(glm::vec3 at, glm::vec3 size, const std::string& tag = "Untagged") {
    GameObject* w = engine().create_object("Wall");
    w->set_position(at);
    w->set_tag(tag);
    engine().add_component<BoxCollider>(*w, "BoxCollider")->size = size;
    return w;
  }
  rakip_kodu* enemy(const std::string& kind, glm::vec3 at) {
    GameObject* holder = engine().create_object("Holder");
    holder->set_active(false);
    GameObject* e = engine().instantiate("enemy_" + kind, at, glm::quat(1, 0, 0, 0), holder);
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    auto* r = e->get_component<rakip_kodu>();
    r->oyuncu = player_;
    e->set_parent(nullptr, true);
    engine().destroy(holder);
    return r;
  }

  // A tap: one frame down, one frame up. Fingers may be several, the last lands last.
  void tap(glm::vec2 pixel = {640, 360}) {
    engine().input().touch_down(1, pixel);
    frames(1);
    engine().input().touch_up(1);
    frames(1);
  }

  envanter_slot& slot(int i) { return *hands_->hotbar_slotlar[static_cast<size_t>(i)]; }
  void fill(int i, int item_id, int count, const std::string& type = "yakin_dovus", int bomb = 0) {
    envanter_slot& s = slot(i);
    s.slot_dolu = true;
    s.item_id = item_id;
    s.item_sayisi = count;
    s.item_tipi = type;
    s.bomba_id = bomb;
    hands_->slot_goster(i);
  }
  bool shown(const Ref<GameObject>& o) const { return o && o->active_self(); }
  // Shown copies: pooled effects wait hidden between uses.
  int count_roots_named(const std::string& name) {
    int n = 0;
    for (auto* r : engine().roots())
      if (r->name() == name && !r->destroy_pending() && r->active_self()) ++n;
    return n;
  }

  LevelWorld world_;
  GameObject* player_ = nullptr;
  aksiyon_kontrol* hands_ = nullptr;
  karakter_kontrol* hero_ = nullptr;
  oyun_ici_kontrol* level_ = nullptr;
};

}  // namespace ef::test
