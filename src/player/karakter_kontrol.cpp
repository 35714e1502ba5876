/*
 * Drives the player each frame and carries it through death and revival. update() turns the view,
 * probes the ground, then moves the controller. hasar_al() lowers health and, when it runs out,
 * starts bitir(), which shows the death panel, freezes time and mutes the sound. respawn()
 * restores health with protection on but leaves time frozen; dewamke() then resumes time and sound
 * and starts the protection countdown.
 */
#include "player/karakter_kontrol.h"

#include "platform/core/type_registry.h"

#include <algorithm>

#include "ads/reklam_kontrol.h"
#include "level/advert_request.h"
#include "level/oyun_ici_kontrol.h"
#include "level/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_physics/rigidbody.h"
#include "player/revive_codes.h"

namespace ef {

namespace {
constexpr float kGravity = -6.75f;
// Downward speed while grounded: it discards what a fall has built up, yet keeps pressing the
// controller onto the floor.
constexpr float kGroundedFall = -2.0f;
constexpr float kGroundProbeRadius = 0.3f;
constexpr int kNoPushLayer = 11;
constexpr int32_t kAreaDamage = 150;   // grenades and timed bombs
constexpr int32_t kHeavyDamage = 100;  // above: the blast message

// Accepts a null parent and a missing child, so callers need not test for either.
void show_child(GameObject* parent, size_t i, bool on) {
  if (parent)
    if (GameObject* c = parent->child(i)) c->set_active(on);
}
}  // namespace

// Must run before the first update(): gecerli_hiz is 0 until it is copied from hiz here, and
// move() multiplies the walk by it.
void karakter_kontrol::start() {
  gecerli_hiz = hiz;
  durdurma_kontrol = object().get_component<oyun_ici_kontrol>();
  hassasiyet = static_cast<float>(engine().prefs().get(keys::hassasiyet_duzeyi, 25));
  ses = object().get_component<AudioSource>();
  kontrol = object().get_component<CharacterController>();
}

void karakter_kontrol::update() {
  InputState& in = engine().input();
  // With no controller or no pause menu the game counts as not paused.
  bool paused = durdurma_kontrol && durdurma_kontrol->duraklama_menu && durdurma_kontrol->duraklama_menu->active_self();
  // look() reads touches.back(), so it needs at least one touch.
  if (in.touch_count() >= 1 && !paused) look();
  // Desktop mouse look feeds the same turn as a right-half drag.
  if (!paused && (in.look_delta().x != 0 || in.look_delta().y != 0)) turn(in.look_delta(), engine().time().delta);
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  // Probed before move(), which chooses between resting and falling by yerde. Without a physics
  // service the player counts as airborne.
  yerde = physics && physics->check_sphere(object().position(), kGroundProbeRadius, static_cast<uint32_t>(m_layer));
  move();
}

// Picks the finger that turns the view from the last two touches: the newest if it is on the right
// half, otherwise the one before it. The other thumb may thus rest on the left half, whichever of
// the two landed first.
void karakter_kontrol::look() {
  const InputState& in = engine().input();
  const auto& touches = in.touches();
  // Right half: x beyond half the width in whole pixels.
  const float half = static_cast<float>(in.screen_width() / 2);
  const Touch& last = touches.back();
  if (last.position.x > half) {
    dokunma = last;
    solda = false;
  } else {
    // dokunma keeps its value from an earlier frame when neither touch is on the right; solda
    // stays true then and stops that stale touch from turning the view.
    solda = true;
    if (touches.size() >= 2) {
      const Touch& before = touches[touches.size() - 2];
      if (before.position.x > half) {
        dokunma = before;
        solda = false;
      }
    }
  }
  if (dokunma.phase != TouchPhase::Moved || !(dokunma.position.x > half) || solda) return;
  fark = dokunma.delta;
  turn(fark, engine().time().delta);
}

void karakter_kontrol::turn(glm::vec2 movement, float dt) {
  yatay_kayma = dt * (movement.x * (hassasiyet * 0.5f));
  dikey_kayma = std::clamp(dikey_kayma + hassasiyet * 0.5f * movement.y * dt, min, max);
  apply_pitch();
  // Positive yaw turns right, clockwise seen from above.
  object().set_local_rotation(object().local_rotation() * glm::angleAxis(glm::radians(-yatay_kayma), glm::vec3(0, 1, 0)));
}

// Only pitch goes to the camera, with its local yaw and roll set to zero; the yaw is on the body,
// so walking follows the view while looking up or down does not tilt the walk.
void karakter_kontrol::apply_pitch() {
  if (kamera) kamera->set_local_euler_angles({dikey_kayma, 0.0f, 0.0f});
}

void karakter_kontrol::move() {
  const InputState& in = engine().input();
  const float dt = engine().time().delta;
  // Kept in fields because head_bobbing reads them too.
  horizontal = in.axis("Horizontal");
  vertical = in.axis("Vertical");
  vec = object().right() * horizontal + object().forward() * vertical;
  if (kontrol) kontrol->move(vec * gecerli_hiz * dt);
  // Off the ground the speed builds up from its last value: a second after stepping off a ledge it
  // is about -2 - 6.75 = -8.75.
  if (yerde) velocity.y = kGroundedFall;
  else velocity.y = velocity.y + kGravity * dt;
  if (kontrol) kontrol->move(velocity * dt);
  // The footstep sound is started only when it is not already playing; otherwise it would be
  // started anew each frame.
  if (ses) {
    if (horizontal == 0.0f && vertical == 0.0f) ses->stop();
    else if (!ses->is_playing()) ses->play();
  }
}

void karakter_kontrol::on_controller_hit(const ControllerHitInfo& hit) {
  if (!hit.object) return;
  // The tag and layer are read from the root, so touching any limb counts as touching the whole
  // figure, but only the limb's own body is pushed.
  GameObject& root = hit.object->root();
  if (root.tag() != "rakip" || root.layer() == kNoPushLayer) return;
  Rigidbody* body = hit.rigidbody;
  if (!body) return;
  // The push replaces the body's velocity and is level: direction (1, -0.5, 0) on a mass of 2 with
  // itme_gucu 4 gives (8, 0, 0).
  glm::vec3 d = hit.move_direction;
  // Scaled by the mass, not divided: heavier limbs get the larger push.
  body->set_velocity(glm::vec3(d.x, 0.0f, d.z) * itme_gucu * body->mass);
}

// Reads the same key and default as start(), to take up a sensitivity changed during play.
void karakter_kontrol::hassasiyet_ayarla() {
  hassasiyet = static_cast<float>(engine().prefs().get(keys::hassasiyet_duzeyi, 25));
}

// Adds to the same angle that turn() uses, so the next drag continues from the kicked view and the
// same limits hold.
void karakter_kontrol::apply_recoil(float recoil) {
  dikey_kayma = std::clamp(dikey_kayma + recoil, min, max);
  apply_pitch();
}

// Applies one hit. The damage also picks the message on the death panel: above 150 child 4, from
// 101 to 150 child 3, and for smaller hits no extra one.
void karakter_kontrol::hasar_al(int32_t d) {
  // Protection stops hits up to and including 150; a hit of 151 still lands.
  if (d <= kAreaDamage && respawn_protection) return;
  can -= static_cast<float>(d);
  hasar_alma_sayisi += 1.0f;
  if (hasar_sesi) hasar_sesi->play();
  if (can < 1.0f) {
    if (d > kAreaDamage) {
      show_child(geberme_menu.get(), 4, true);
      if (geberme_menu->child_count() > 6) show_child(geberme_menu.get(), 6, false);
      // Such a death gets no delay before the panel, and the advert offer is hidden.
      bekleme = 0.0f;
      can = 0.0f;
      reklam_arayuz->set_active(false);
    } else if (d > kHeavyDamage) {
      show_child(geberme_menu.get(), 3, true);
      can = 0.0f;
    }
    start_sequence(bitir());
    died = true;
  }
  hasar_menu->set_active(true);
  // The tint deepens over the first three hits, with alpha 0.125, 0.2 and 0.275, and then stays
  // there until the count is reset.
  if (hasar_alma_sayisi < 4.0f) renk.a = hasar_alma_sayisi * 0.075f + 0.05f;
  if (siyah) renk.r = renk.g = renk.b = 0.1f;
  if (auto* img = hasar_menu->get_component<Image>()) img->color = renk;
  can_bari->set_fill_amount(can / 100.0f);
  // There is now health to restore; can_doldur() switches the button off again.
  if (can_alma_butonu) can_alma_butonu->interactable = true;
}

// Shows the death after the delay in bekleme. The frozen time and the zero volume last until
// something restores them, as dewamke() does after a revival.
Sequence karakter_kontrol::bitir() {
  co_await wait(bekleme);
  geberme_menu->set_active(true);
  engine().set_time_scale(0.0f);
  engine().service<AudioSettings>().set_master_volume(0.0f);
  // respawn() leaves reklam_cikti set, so a second death after a revival is neither counted nor
  // followed by an advert from here.
  if (!reklam_cikti) {
    PrefsStore& prefs = engine().prefs();
    geberme_sayisi = prefs.get(keys::geberme_sayisi, 0) + 1;
    prefs.set(keys::geberme_sayisi, geberme_sayisi);
    yuklenemedi = prefs.get(keys::yuklenemedi, 0);
    // The count lives in the preferences and so carries over between lives: a stored 2 becomes 3,
    // which resets it to 0 and asks for the advert. A stored yuklenemedi of 1 does so at any
    // count.
    if (yuklenemedi == 1 || geberme_sayisi > 2) {
      prefs.set(keys::geberme_sayisi, 0);
      if (reklam_kontrol* ads = advert_controller(engine())) ads->reklam_goster();
    }
  }
  reklam_cikti = true;
}

// Translates the reward code into the revive code that respawn() expects; other codes do nothing.
void karakter_kontrol::reklam_odul(int32_t sfr) {
  if (sfr == revive_codes::reward) respawn(revive_codes::revive);
}

void karakter_kontrol::respawn(int32_t sfr) {
  if (sfr != revive_codes::revive) return;
  PrefsStore& prefs = engine().prefs();
  geberme_sayisi = prefs.get(keys::geberme_sayisi, 0) - 1;
  prefs.set(keys::geberme_sayisi, geberme_sayisi);
  died = false;
  geberme_menu->set_active(false);
  can = 100.0f;
  hasar_alma_sayisi = 0.0f;
  hasar_menu->set_active(false);
  can_bari->set_fill_amount(can / 100.0f);
  vec = glm::vec3(0.0f);
  // Set while time is still frozen, so the player is already covered when dewamke() lets the game
  // run on.
  respawn_protection = true;
  reklam_info->set_active(true);
  reklam_arayuz->set_active(false);
  // Ends a bitir() that is still waiting, which would otherwise bring the death panel back over
  // the revived player.
  stop_all_sequences();
  // Time stays stopped while the revive notice is up; dewamke() starts it again.
  engine().set_time_scale(0.0f);
  engine().log().write("respawned");
}

void karakter_kontrol::dewamke() {
  // Continue belongs to the revive notice: once it is gone a second press starts nothing.
  if (!reklam_info->active_self()) return;
  reklam_info->set_active(false);
  engine().set_time_scale(1.0f);
  // Undoes the mute from bitir(). The setting is stored in percent: 80 becomes 0.8, and a missing
  // one counts as full volume.
  engine().service<AudioSettings>().set_master_volume(static_cast<float>(engine().prefs().get(keys::ses_duzeyi, 100)) / 100.0f);
  durdurma_kontrol->check();
  start_sequence(remove_respawn_protection());
}

// Counts the protection down in three one-second waits and then lifts it. The indicator is child 1
// of the health bar's parent and may be absent; it is held in a Ref and tested again after the
// waits.
Sequence karakter_kontrol::remove_respawn_protection() {
  Ref<GameObject> indicator = can_bari->object().parent() ? can_bari->object().parent()->child(1) : nullptr;
  if (indicator) indicator->set_active(true);
  geberme_menu->set_active(false);
  protection_timer->text = "You have damage protection for 3 seconds";
  co_await wait(1.0f);
  protection_timer->text = "You have damage protection for 2 seconds";
  co_await wait(1.0f);
  protection_timer->text = "You have damage protection for 1 seconds";
  co_await wait(1.0f);
  respawn_protection = false;
  if (indicator) indicator->set_active(false);
}

// Shows the notice in child 1 at each failure; the third failure also hides child 0.
void karakter_kontrol::reklam_yuklenemedi() {
  show_child(reklam_arayuz.get(), 1, true);
  hata += 1;
  if (hata > 2) show_child(reklam_arayuz.get(), 0, false);
}

// Uses the same two children as reklam_yuklenemedi(), but hides child 0 at once, whatever the
// failure count.
void karakter_kontrol::max_reklam() {
  show_child(reklam_arayuz.get(), 1, true);
  if (GameObject* label = reklam_arayuz->child(1))
    if (auto* t = label->get_component_in_children<Text>(true)) t->text = "You can't watch more rewarded ads";
  show_child(reklam_arayuz.get(), 0, false);
}

// Needs `full` set beforehand and uses it up, so a second call does nothing until it is set again.
void karakter_kontrol::can_doldur() {
  if (!full) return;
  can = 100.0f;
  hasar_alma_sayisi = 0.0f;
  hasar_menu->set_active(false);
  full = false;
  can_bari->set_fill_amount(can / 100.0f);
  if (can_alma_butonu) can_alma_butonu->interactable = false;
}

// The two references marked Need::Optional are tested before use. Others, such as can_bari,
// hasar_menu and protection_timer, are used without a test and must be wired.
void karakter_kontrol::bind(TypeBuilder<karakter_kontrol>& b) {
  using K = karakter_kontrol;
  b.state("fark", &K::fark)
      .state("yatay_kayma", &K::yatay_kayma)
      .state("dikey_kayma", &K::dikey_kayma)
      .state("hassasiyet", &K::hassasiyet)
      .tuned("max", &K::max)
      .tuned("min", &K::min)
      .state("vec", &K::vec)
      .state("velocity", &K::velocity)
      .state("horizontal", &K::horizontal)
      .state("vertical", &K::vertical)
      .tuned("hiz", &K::hiz)
      .state("kontrol", &K::kontrol)
      .tuned("m_layer", &K::m_layer)
      .state("itme_gucu", &K::itme_gucu)
      .state("gecerli_hiz", &K::gecerli_hiz)
      .wired("kamera", &K::kamera)
      .state("yerde", &K::yerde)
      .state("solda", &K::solda)
      .state("ses", &K::ses)
      .state("durdurma_kontrol", &K::durdurma_kontrol)
      .state("can", &K::can)
      .state("hasar_alma_sayisi", &K::hasar_alma_sayisi)
      .state("bekleme", &K::bekleme)
      .state("renk", &K::renk)
      .tuned("siyah", &K::siyah)
      .wired("hasar_menu", &K::hasar_menu)
      .wired("geberme_menu", &K::geberme_menu)
      .wired("reklam_arayuz", &K::reklam_arayuz)
      .wired("reklam_info", &K::reklam_info)
      .wired("can_bari", &K::can_bari)
      .wired("can_alma_butonu", &K::can_alma_butonu, Need::Optional)
      .state("full", &K::full)
      .state("geberme_sayisi", &K::geberme_sayisi)
      .state("yuklenemedi", &K::yuklenemedi)
      .state("hata", &K::hata)
      .state("reklam_cikti", &K::reklam_cikti)
      .state("died", &K::died)
      .state("respawn_protection", &K::respawn_protection)
      .wired("protection_timer", &K::protection_timer)
      .wired("hasar_sesi", &K::hasar_sesi, Need::Optional)
      .property("dead", &K::dead)
      .operation("hassasiyet_ayarla", &K::hassasiyet_ayarla)
      .operation("apply_recoil", &K::apply_recoil)
      .operation("hasar_al", &K::hasar_al)
      .operation("can_doldur", &K::can_doldur)
      .operation("reklam_odul", &K::reklam_odul)
      .operation("respawn", &K::respawn)
      .operation("reklam_yuklenemedi", &K::reklam_yuklenemedi)
      .operation("max_reklam", &K::max_reklam)
      .operation("dewamke", &K::dewamke);
}

}  // namespace ef
