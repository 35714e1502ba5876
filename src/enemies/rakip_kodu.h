#pragma once
// An enemy: its variant, waking, sight along a ray, the chase on its navigation agent, the attack
// cycle and strike, the elite's shield; and the damage side: hit zones, health, burning, and the
// death that counts it for the level and lets its ragdoll fall.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animator.h"
#include "platform/core/audio_source.h"
#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"
#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

class boss_kontrol;
class karakter_kontrol;
class oyun_ici_kontrol;

class rakip_kodu : public Component {
 public:
  // Above the player's position that sight and strike rays aim at.
  static constexpr float kAimHeight = 2.25f;

  Ref<Animator> anim;
  Ref<NavMeshAgent> yapay_zeka;
  Ref<GameObject> oyuncu;
  Ref<GameObject> raycast_noktasi;
  Ref<GameObject> kalkan_pos;
  Ref<GameObject> kalkan;
  Ref<GameObject> raycast_origin;
  float mesafe = 0.0f;
  bool tetiklendi = false;
  bool geberdi = false;
  bool hazir = true;
  int32_t hasar = 35;
  Ref<GameObject> alev_particle;
  TemplateRef empty_object;
  int32_t can = 100;
  float menzil = 3.0f;
  float bekleme = 0.35f;
  bool tutorialda = false;
  bool yavas_geberdi = false;
  bool boss = false;
  Ref<AudioSource> ses;
  Ref<AudioSource> ses2;
  Ref<AudioSource> olum_sesi;  // optional: the cry as it falls
  Ref<AudioSource> aci_sesi;   // optional: the grunt of a hit it lives through
  int32_t layer = 0;
  bool elit = false;
  bool pembe = false;
  glm::vec3 offset{0.0f, 2.5f, 0.0f};
  Ref<boss_kontrol> m_boss_kontrol;
  std::vector<Ref<Rigidbody>> rb;
  Ref<Collider> left_forearm;
  Ref<Collider> right_forearm;
  Ref<Collider> left_arm;
  Ref<Collider> right_arm;
  Ref<Rigidbody> hip;
  glm::vec3 corpse_velocity{0.0f};
  int32_t layermask = 0;
  glm::vec4 quaternion_zero{0.0f, 0.0f, 0.0f, 1.0f};

  static void bind(TypeBuilder<rakip_kodu>& b);

  void on_create() override;
  void update() override;
  void late_update() override;
  void on_destroy() override;

  void tetikle();
  void kritik_vurulma();
  void bacaktan_vurulma();
  void koldan_vurulma();
  void low_vurulma();
  void yan();

  // A required reference was missing at creation: the enemy does nothing.
  bool inert() const { return inert_; }

 private:
  void sight_test();
  void chase();
  void face_player();
  void saldir();
  Sequence hazirla();
  void strike();
  void play_walk_sound();
  void limb_hit(const char* text, int32_t damage);
  void geberme_olaylari();
  void bildir(const std::string& yazi);
  void death_sayisi_ayarla();
  void enable_arm_colliders();
  void disable_arm_colliders();
  void release_ragdoll();
  void hold_corpse_awake();
  float corpse_top() const;
  void aim_marker(glm::vec3 from);
  glm::vec3 aim_point() const;
  karakter_kontrol* player() const;
  oyun_ici_kontrol* level() const;
  bool missing(bool ok, const char* field);

  bool inert_ = false;
  bool marker_pending_ = false;  // the sight test's eye pose, set in late_update
  bool face_pending_ = false;
  glm::vec3 marker_at_{0.0f};
  bool warned_no_player_ = false;
  // A fresh corpse that still stands is kept from sleeping for up to this many seconds.
  float corpse_awake_for_ = 0.0f;
  float corpse_height_ = 0.0f;  // its top above the feet at death
};

}  // namespace ef
