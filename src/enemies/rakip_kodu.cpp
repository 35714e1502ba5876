#include "enemies/rakip_kodu.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "enemies/boss_kontrol.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/core/engine.h"
#include "platform/ui/hit_marker.h"
#include "platform/core/physics_types.h"
#include "player/karakter_kontrol.h"

namespace ef {

void rakip_kodu::bind(TypeBuilder<rakip_kodu>& b) {
  using R = rakip_kodu;
  b.state("anim", &R::anim)
      .state("yapay_zeka", &R::yapay_zeka)
      .wired("oyuncu", &R::oyuncu, Need::Optional)  // the arcade spawner sets it after spawning
      .wired("raycast_noktasi", &R::raycast_noktasi)
      .wired("kalkan_pos", &R::kalkan_pos, Need::Optional)  // elites only
      .wired("kalkan", &R::kalkan, Need::Optional)
      .state("raycast_origin", &R::raycast_origin)
      .state("mesafe", &R::mesafe)
      .state("tetiklendi", &R::tetiklendi)
      .state("geberdi", &R::geberdi)
      .state("hazir", &R::hazir)
      .state("hasar", &R::hasar)
      .wired("alev_particle", &R::alev_particle)
      .wired("olum_sesi", &R::olum_sesi, Need::Optional)
      .wired("aci_sesi", &R::aci_sesi, Need::Optional)
      .tuned("empty_object", &R::empty_object)
      .state("can", &R::can)
      .state("menzil", &R::menzil)
      .state("bekleme", &R::bekleme)
      .state("tutorialda", &R::tutorialda)
      .state("yavas_geberdi", &R::yavas_geberdi)
      .state("boss", &R::boss)
      .state("ses", &R::ses)
      .state("ses2", &R::ses2)
      .tuned("layer", &R::layer)
      .tuned("elit", &R::elit)
      .tuned("pembe", &R::pembe)
      .state("offset", &R::offset)
      .state("m_boss_kontrol", &R::m_boss_kontrol)
      .wired("rb", &R::rb)
      .wired("left_forearm", &R::left_forearm)
      .wired("right_forearm", &R::right_forearm)
      .wired("left_arm", &R::left_arm)
      .wired("right_arm", &R::right_arm)
      .wired("hip", &R::hip, Need::Optional)
      .tuned("corpse_velocity", &R::corpse_velocity)
      .tuned("layermask", &R::layermask)
      .tuned("quaternion_zero", &R::quaternion_zero)
      .property("inert", &R::inert)
      .operation("tetikle", &R::tetikle)
      .operation("kritik_vurulma", &R::kritik_vurulma)
      .operation("bacaktan_vurulma", &R::bacaktan_vurulma)
      .operation("koldan_vurulma", &R::koldan_vurulma)
      .operation("low_vurulma", &R::low_vurulma)
      .operation("yan", &R::yan);
}

// Bad content: one line naming the object and the field; the enemy then stays inert.
bool rakip_kodu::missing(bool ok, const char* field) {
  if (ok || inert_) return !ok;
  inert_ = true;
  engine().log().write("rakip_kodu on '" + object().name() + "': " + field + " is not set; the enemy stays inert");
  return true;
}

// The eye marker is a scene object of its own: it goes with the enemy, so enemies removed in
// play (the arcade clears each wave's bodies) leave nothing behind.
void rakip_kodu::on_destroy() {
  if (GameObject* eye = raycast_origin.get()) engine().destroy(eye);
}

void rakip_kodu::on_create() {
  offset = {0.0f, 2.5f, 0.0f};
  GameObject& self = object();
  anim = self.get_component<Animator>();
  yapay_zeka = self.get_component<NavMeshAgent>();
  ses = self.get_component<AudioSource>();
  if (GameObject* c1 = self.child(1)) ses2 = c1->get_component<AudioSource>();

  if (missing(bool(anim), "anim (Animator)") || missing(bool(yapay_zeka), "yapay_zeka (NavMeshAgent)") ||
      missing(bool(ses), "ses (AudioSource)") || missing(bool(ses2), "ses2 (AudioSource on child 1)") ||
      missing(bool(raycast_noktasi), "raycast_noktasi") || missing(!empty_object.empty(), "empty_object") ||
      missing(left_forearm && right_forearm && left_arm && right_arm, "arm colliders") ||
      missing(!elit || self.name() == "BOSS" || (kalkan_pos && kalkan), "kalkan_pos / kalkan")) {
    if (yapay_zeka) yapay_zeka->set_enabled(false);
    return;
  }

  raycast_origin = engine().instantiate(empty_object, raycast_noktasi->position(), raycast_noktasi->rotation());
  if (missing(bool(raycast_origin), "empty_object (template could not be spawned)")) return;

  menzil = 3.0f;
  bekleme = 0.35f;
  if (engine().scenes().active_index() == 1) tutorialda = true;

  if (elit) {
    hasar = 50;
    menzil = 4.0f;
    bekleme = 0.7f;
    offset = {0.0f, 3.55f, 0.0f};
    left_forearm->set_trigger(true);
    if (self.name() == "BOSS") {
      boss = true;
      hasar = 100;
      can = 3000;
      menzil = 30.0f;
      m_boss_kontrol = self.get_component<boss_kontrol>();
      offset = {0.0f, 20.0f, 0.0f};
      left_forearm->set_trigger(false);
      missing(bool(m_boss_kontrol), "m_boss_kontrol (boss_kontrol on the BOSS)");
    }
  } else if (pembe) {
    can = 200;
    offset = {0.0f, 3.25f, 0.0f};
  }
}

karakter_kontrol* rakip_kodu::player() const { return oyuncu ? oyuncu->get_component<karakter_kontrol>() : nullptr; }
oyun_ici_kontrol* rakip_kodu::level() const { return oyuncu ? oyuncu->get_component<oyun_ici_kontrol>() : nullptr; }

glm::vec3 rakip_kodu::aim_point() const { return oyuncu->position() + glm::vec3(0.0f, kAimHeight, 0.0f); }

void rakip_kodu::aim_marker(glm::vec3 from) {
  raycast_origin->set_position(from);
  raycast_origin->look_at(aim_point());
}

void rakip_kodu::face_player() {
  glm::vec3 p = oyuncu->position();
  glm::vec3 me = object().position();
  if (glm::length(glm::vec2(p.x - me.x, p.z - me.z)) < 1e-4f) return;
  // Turning to where it already faces would still count as a move of every limb below it (the
  // physics syncs them all again): an enemy striking a player who stands still keeps its pose.
  const glm::quat facing = glm::normalize(glm::quatLookAtRH(glm::normalize(glm::vec3(p.x, me.y, p.z) - me), {0, 1, 0}));
  if (!object().parent() && object().local_rotation() == facing) return;
  object().set_rotation(facing);
}

void rakip_kodu::update() {
  if (inert_) return;
  if (corpse_awake_for_ > 0.0f) hold_corpse_awake();
  if (!oyuncu) {
    if (!warned_no_player_) {
      warned_no_player_ = true;
      engine().log().write("rakip_kodu on '" + object().name() + "': oyuncu is not set; the enemy waits");
    }
    return;
  }
  mesafe = glm::distance(object().position(), oyuncu->position());
  if (engine().time_scale() == 0.0f) ses2->stop();
  if (mesafe <= menzil && !geberdi && !tutorialda) {
    sight_test();
  } else if (tetiklendi && !geberdi) {
    chase();
  }
  if (elit && kalkan && kalkan_pos) {
    kalkan->set_position(kalkan_pos->position());
    kalkan->set_rotation(kalkan_pos->rotation());
  }
}

void rakip_kodu::late_update() {
  if (marker_pending_ && raycast_origin && oyuncu) aim_marker(marker_at_);
  if (face_pending_ && oyuncu) face_player();
  marker_pending_ = face_pending_ = false;
}

void rakip_kodu::sight_test() {
  // The eye marker's move and the turn land in late_update: moved here, each of them would make
  // the next enemy's ray wait for the physics to catch up with one more object.
  const glm::vec3 eye = object().position() + offset;
  marker_at_ = eye;
  marker_pending_ = true;
  PhysicsQueries* q = engine().find_service<PhysicsQueries>();
  const glm::vec3 to = aim_point() - eye;
  if (!q || glm::dot(to, to) < 1e-8f) return;
  auto hit = q->raycast(eye, glm::normalize(to), menzil);
  if (!hit || !hit->object) {
    face_pending_ = true;
    return;
  }
  if (hit->object->tag() == "Player") {
    yapay_zeka->set_is_stopped(true);
    anim->set_bool("kos", false);
    face_pending_ = true;
    saldir();
    ses2->stop();
    return;
  }
  if (tetiklendi && !geberdi && hit->object->root().tag() != "rakip") {
    if (boss) {
      saldir();
      ses2->stop();
    } else {
      chase();
    }
  }
}

void rakip_kodu::chase() {
  yapay_zeka->set_is_stopped(false);
  yapay_zeka->set_destination(oyuncu->position());
  anim->set_bool("kos", true);
  if (!ses2->is_playing() && engine().time_scale() != 0.0f) {
    std::uniform_real_distribution<float> delay(0.0f, 0.2f);
    invoke_after(delay(engine().rng()), [this] { play_walk_sound(); });
  }
}

void rakip_kodu::play_walk_sound() { ses2->play(); }

void rakip_kodu::tetikle() {
  tetiklendi = true;
  if (anim) anim->always_animate = true;
}

void rakip_kodu::saldir() {
  if (!hazir || geberdi) return;
  anim->set_trigger("saldir");
  hazir = false;
  start_sequence(hazirla());
}

Sequence rakip_kodu::hazirla() {
  if (!elit) {
    disable_arm_colliders();
    co_await wait(bekleme / 3.0f);
    enable_arm_colliders();
    co_await wait(bekleme / 3.0f * 2.0f);
    strike();
    enable_arm_colliders();
    co_await wait(bekleme / 5.0f);
  } else {
    co_await wait(bekleme / 2.8f);
    disable_arm_colliders();
    co_await wait(bekleme / 2.8f);
    enable_arm_colliders();
    co_await wait(bekleme / 3.5f);
    strike();
    enable_arm_colliders();
    co_await wait(bekleme / 5.0f);
  }
  hazir = true;
}

void rakip_kodu::strike() {
  if (!oyuncu) return;
  aim_marker(raycast_noktasi->position());
  karakter_kontrol* target = player();
  if (PhysicsQueries* q = engine().find_service<PhysicsQueries>()) {
    auto hit = q->raycast(raycast_origin->position(), raycast_origin->forward(), menzil);
    if (hit && hit->object && !geberdi && hit->object->tag() == "Player" && target) {
      target->hasar_al(hasar);
      ses->play();
    }
  }
  // The boss's second blow lands wherever the ray went.
  if (boss && target) {
    target->hasar_al(hasar);
    ses->play();
  }
}

// --- damage ----------------------------------------------------------------

void rakip_kodu::kritik_vurulma() {
  if (!geberdi) HitMarker::report(engine(), true);
  can -= 100;
  if (ses) ses->play();
  if (can <= 0 && !geberdi) {
    geberme_olaylari();
    if (!yavas_geberdi) bildir("CRITICAL");
  }
  if (boss) {
    if (m_boss_kontrol) m_boss_kontrol->can_update(static_cast<float>(can));
    bildir("CRITICAL");
  } else if (pembe) {
    bildir("CRITICAL");
  }
}

void rakip_kodu::limb_hit(const char* text, int32_t damage) {
  if (!geberdi) {
    // A limb shot that finishes a wounded enemy counts as critical below.
    if (can > 0) HitMarker::report(engine(), false);
    bildir(text);
    if (can <= 0) {
      yavas_geberdi = true;
      kritik_vurulma();
    }
  }
  can -= damage;
  if (ses) ses->play();
  if (aci_sesi && !geberdi && can > 0) aci_sesi->play();
  if (boss && m_boss_kontrol) m_boss_kontrol->can_update(static_cast<float>(can));
}

void rakip_kodu::bacaktan_vurulma() { limb_hit("LEG SHOT", 50); }
void rakip_kodu::koldan_vurulma() { limb_hit("ARM SHOT", 34); }
void rakip_kodu::low_vurulma() { limb_hit("LOW SHOT", 34); }

void rakip_kodu::yan() {
  if (!geberdi) geberme_olaylari();
  if (alev_particle) alev_particle->set_active(true);
}

void rakip_kodu::bildir(const std::string& yazi) {
  if (oyun_ici_kontrol* l = level()) l->hit(yazi);
}

void rakip_kodu::death_sayisi_ayarla() {
  if (oyun_ici_kontrol* l = level()) l->death_sayisi();
}

void rakip_kodu::geberme_olaylari() {
  if (olum_sesi) olum_sesi->play();
  enable_arm_colliders();
  death_sayisi_ayarla();
  if (GameObject* c2 = object().child(2)) engine().destroy(c2);
  if (anim) anim->set_enabled(false);
  geberdi = true;
  if (yapay_zeka) yapay_zeka->set_enabled(false);
  if (object().layer() != 0) object().set_layer(0);
  if (ses2) ses2->stop();
  release_ragdoll();
  if (elit && kalkan) kalkan->set_active(false);
}

// Each body falls freely from the pose it had. The bodies become children of the (now still)
// root first, so one body's pose written back after a step never drags another along.
void rakip_kodu::release_ragdoll() {
  GameObject& root = object();
  // The root's own core goes: it would prop the corpse up (and as a volume cost a contact test
  // against everything the corpse lies on, every step).
  for (auto& c : root.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) col->set_enabled(false);
  // Deepest limbs first: each move then refreshes only the limb itself, not every limb still
  // hanging below it.
  const auto depth = [&root](const GameObject* o) {
    int d = 0;
    for (; o && o != &root; o = o->parent()) ++d;
    return d;
  };
  int deepest = 0;
  for (auto& body : rb)
    if (Rigidbody* r = body.get()) deepest = std::max(deepest, depth(&r->object()));
  for (int d = deepest; d > 1; --d)
    for (auto& body : rb)
      if (Rigidbody* r = body.get(); r && depth(&r->object()) == d) r->object().set_parent(&root, true);
  for (auto& body : rb) {
    if (Rigidbody* r = body.get()) {
      r->set_kinematic(false);
      r->set_velocity({0.0f, 0.0f, 0.0f});
      r->set_angular_velocity({0.0f, 0.0f, 0.0f});
    }
  }
  // Let go at rest from a standing pose, a body starts to tip very slowly: its limbs stay under
  // the physics' fixed sleep speeds for longer than the sleep delay, and a tall one (the time to
  // tip grows with the square root of its height) can fall asleep upright. Until it is down, it
  // stays awake, for at most a few of its tipping times (it may lean on a wall for good).
  constexpr float kGravity = 9.81f;
  constexpr float kTippingTimes = 10.0f;
  corpse_height_ = corpse_top();
  corpse_awake_for_ = corpse_height_ > 0.0f ? kTippingTimes * std::sqrt(corpse_height_ / kGravity) : 0.0f;
}

float rakip_kodu::corpse_top() const {
  float top = 0.0f;
  const float feet = object().position().y;
  for (const auto& body : rb)
    if (const Rigidbody* r = body.get()) top = std::max(top, r->object().position().y - feet);
  return top;
}

void rakip_kodu::hold_corpse_awake() {
  corpse_awake_for_ -= engine().time().delta;
  if (corpse_top() < 0.5f * corpse_height_) corpse_awake_for_ = 0.0f;  // down: sleep as usual
  if (corpse_awake_for_ <= 0.0f) return;
  for (auto& body : rb)
    if (Rigidbody* r = body.get()) r->wake_up();
}

namespace {

// A collider's trigger change rebuilds its body in the physics: only real changes go through.
void set_trigger(Collider* c, bool on) {
  if (c && c->is_trigger != on) c->set_trigger(on);
}

}  // namespace

void rakip_kodu::disable_arm_colliders() {
  for (Collider* c : {right_forearm.get(), left_forearm.get(), left_arm.get(), right_arm.get()}) set_trigger(c, true);
}

void rakip_kodu::enable_arm_colliders() {
  set_trigger(right_forearm.get(), false);
  if (!elit) set_trigger(left_forearm.get(), false);
  set_trigger(left_arm.get(), false);
  set_trigger(right_arm.get(), false);
}

}  // namespace ef
