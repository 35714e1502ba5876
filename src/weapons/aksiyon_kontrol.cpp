/*
 * Runs the hotbar and routes the attack control. A fresh tap is ray cast into the scene by
 * item_al; a reachable item goes to place_or_stack, which writes a slot record, redraws it and
 * refreshes the selection. Selection is split: slot_sec moves the marker, while nesne_kullan swaps
 * the held model and the attack buttons. The lists of models, throw points, records, icons and
 * texts are parallel arrays filled by build_hotbar, so start has to run before any of the others
 * does useful work. firlat hands over to the gun or throwing code, and both use before_cover for
 * their spawn points.
 */
#include "weapons/aksiyon_kontrol.h"

#include <algorithm>
#include <limits>

#include "arcade/CastleDefense.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/rigidbody.h"
#include "platform/ui/ui_rect.h"
#include "player/karakter_kontrol.h"

namespace ef {

namespace {
// The limits are inclusive: an item at exactly 8 can be taken, and one at exactly 24 still earns
// the notice.
constexpr float kPickupReach = 8.0f;
constexpr float kFarNotice = 24.0f;
constexpr float kMovingItem = 3.0f;
constexpr float kRayLength = 1.0e5f;  // "unlimited" for a tap ray
constexpr float kCoverStandOff = 0.05f;  // how far in front of a wall a blocked shot or throw starts

// The references passed here are optional scene wiring, so an unset one is skipped and callers
// need no test of their own.
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

// A kontrol wired in the scene wins over the component on this object. Without a gun no pools are
// made, and firlat throws instead.
void aksiyon_kontrol::start() {
  build_hotbar();
  if (!kontrol) kontrol = object().get_component<karakter_kontrol>();
  if (gun) build_pools();
}

// Relies on child order: child 0 is the camera, whose child 0 holds the held models and child 2
// the throw points. Both groups are indexed by item id, so reordering the children changes which
// model belongs to which item.
void aksiyon_kontrol::build_hotbar() {
  // A negative count becomes zero here, because casting it straight to size_t would ask for an
  // enormous list.
  const size_t kinds = nesne_sayisi > 0 ? static_cast<size_t>(nesne_sayisi) : 0;
  kamera = object().child(0);
  nesne_parent = kamera ? kamera->child(0) : nullptr;
  firlatma_parent = kamera ? kamera->child(2) : nullptr;
  nesneler.assign(kinds, Ref<GameObject>());
  firlatma_noktalari.assign(kinds, Ref<GameObject>());
  // The three slot lists get the same length as the widget list, even where a widget or part is
  // absent, so one index serves them all.
  const size_t n = hotbar_slot_transformlar.size();
  hotbar_sembolleri.assign(n, Ref<Image>());
  hotbar_textler.assign(n, Ref<Text>());
  hotbar_slotlar.assign(n, Ref<envanter_slot>());
  for (size_t i = 0; i < kinds; ++i) {
    if (nesne_parent) nesneler[i] = nesne_parent->child(i);
    if (firlatma_parent) firlatma_noktalari[i] = firlatma_parent->child(i);
  }
  for (size_t i = 0; i < n; ++i) {
    GameObject* w = hotbar_slot_transformlar[i].get();
    if (!w) continue;
    if (GameObject* icon = w->child(0)) hotbar_sembolleri[i] = icon->get_component<Image>();
    hotbar_slotlar[i] = w->get_component<envanter_slot>();
    if (GameObject* count = w->child(1)) hotbar_textler[i] = count->get_component<Text>();
  }
  ses = nesne_parent ? nesne_parent->get_component<AudioSource>() : nullptr;
  yonetici = object().get_component<oyun_ici_kontrol>();
}

void aksiyon_kontrol::update() {
  const InputState& in = engine().input();
  // With no menu wired the game counts as not paused, and taps still pick items up.
  const bool paused = yonetici && yonetici->duraklama_menu && yonetici->duraklama_menu->active_self();
  if (in.touch_count() >= 1 && !paused) item_al();
}

// Also null when the index is in range but the widget had no slot record, so callers test the
// result rather than the index.
envanter_slot* aksiyon_kontrol::slot(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= hotbar_slotlar.size()) return nullptr;
  return hotbar_slotlar[static_cast<size_t>(i)].get();
}

void aksiyon_kontrol::slot_goster(int32_t i) {
  envanter_slot* s = slot(i);
  if (!s) return;
  // A non-null record proves that i also fits the icon and text lists, which build_hotbar sized
  // alike.
  const size_t k = static_cast<size_t>(i);
  if (Image* icon = hotbar_sembolleri[k].get()) {
    // An empty slot and an item id without an icon both fall back to bos_ikon; the count text is
    // blank only for the empty slot.
    const bool known = s->item_id >= 0 && static_cast<size_t>(s->item_id) < item_ikonlari.size();
    icon->sprite = s->slot_dolu && known ? item_ikonlari[static_cast<size_t>(s->item_id)] : bos_ikon;
  }
  if (Text* t = hotbar_textler[k].get()) t->text = s->slot_dolu ? std::to_string(s->item_sayisi) : std::string();
}

void aksiyon_kontrol::item_al() {
  const auto& touches = engine().input().touches();
  if (touches.empty()) return;
  dokunma = touches.back();
  // Only the first frame of a touch counts, so holding a finger down doesn't pick up again every
  // frame. Of several touches, just the last in the list is looked at.
  if (dokunma.phase != TouchPhase::Began) return;

  Camera* cam = main_camera(engine());
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  if (!cam || !physics) return;
  const InputState& in = engine().input();
  const Ray ray = cam->screen_point_to_ray(dokunma.position, glm::vec2(in.screen_width(), in.screen_height()));
  auto hit = physics->raycast(ray.origin, ray.direction, kRayLength, kDefaultQueryMask);
  if (!hit || !hit->object || hit->object->tag() != "env_nesne") return;

  // Distance runs along the tap ray. At 6 the item is taken, at 10 the too-far notice shows for a
  // second, and at 30 nothing happens.
  if (hit->distance > kPickupReach) {
    if (hit->distance <= kFarNotice) {
      show(item_uzak, true);
      start_sequence(item_uzak_kapat());
    }
    return;
  }
  // The body reported with the hit is preferred; the struck object's own is the fallback. An item
  // with no body at all counts as resting.
  Rigidbody* body = hit->rigidbody ? hit->rigidbody : hit->object->get_component<Rigidbody>();
  // An item moving at speed 3 or more, such as one just thrown, can't be caught by a tap.
  if (body && body->speed() >= kMovingItem) {
    show(item_uzak, false);
    return;
  }
  hedef_obje = hit->object;
  hedef_kod = hit->object->get_component<item_kodu>();
  if (hedef_kod) place_or_stack();
  show(item_uzak, false);
}

// Decides in one pass, where a stack with room beats an empty slot even if the empty one comes
// first. With slots holding item 4 twice, nothing, and item 4 three times, a further item 4 with a
// limit of 3 makes the first stack 3. With a limit of 2 neither stack has room, so the walk
// reaches the last slot and then fills slot 1.
void aksiyon_kontrol::place_or_stack() {
  // Each walk starts afresh: a slot remembered by an earlier walk is no promise of room now.
  ilk_bos_slot_no = kNoSlot;
  const int32_t n = static_cast<int32_t>(hotbar_slotlar.size());
  for (int32_t i = 0; i < n; ++i) {
    envanter_slot* s = slot(i);
    if (!s) continue;
    if (s->slot_dolu && s->item_id == hedef_kod->item_id && s->item_sayisi < hedef_kod->paket_miktari) {
      engine().destroy(hedef_obje.get());
      s->item_sayisi += 1;
      slot_goster(i);
      if (ses) ses->play();
      return;
    }
    // kNoSlot is 999, above the hotbar's indices, so the first empty slot passes this test and
    // later ones, being higher, don't replace it.
    if (!s->slot_dolu && i < ilk_bos_slot_no) ilk_bos_slot_no = i;
    // An empty slot may be used only after the last slot has been checked, since a matching stack
    // could still follow.
    if (i != n - 1) continue;
    if (ilk_bos_slot_no != kNoSlot) {
      const int32_t k = ilk_bos_slot_no;
      envanter_slot* e = slot(k);
      engine().destroy(hedef_obje.get());
      e->item_sayisi = 1;
      e->slot_dolu = true;
      e->item_id = hedef_kod->item_id;
      e->item_tipi = hedef_kod->item_tipi;
      e->bomba_id = hedef_kod->bomba_id;
      slot_goster(k);
      envanter_slot* selected = slot(secili_hotbar);
      // A selection that still holds something is kept: with slot 0 in use and the item landing in
      // slot 2, the choice stays 0. If slot 0 is empty, the choice is 2. The record has to be
      // filled before this, as slot_sec and nesne_kullan both ignore empty slots.
      const int32_t choice = selected && selected->slot_dolu ? secili_hotbar : k;
      slot_sec(choice);
      nesne_kullan(choice);
      if (ses) ses->play();
      ilk_bos_slot_no = kNoSlot;
      return;
    }
    show(yer_yok, true);
    start_sequence(yer_uyarisi_kapat());
  }
}

void aksiyon_kontrol::move_marker(int32_t slot_no) {
  GameObject* m = isaret.get();
  GameObject* w = slot_no >= 0 && static_cast<size_t>(slot_no) < hotbar_slot_transformlar.size()
                      ? hotbar_slot_transformlar[static_cast<size_t>(slot_no)].get()
                      : nullptr;
  if (!m || !w) return;
  UiRect* mr = m->get_component<UiRect>();
  UiRect* wr = w->get_component<UiRect>();
  // Copying the layout values keeps the marker on its slot when the anchors resolve differently;
  // the plain position is used when either object has no UiRect.
  if (mr && wr) {
    // The marker sits beside the slots under one parent, so the slot's placement is its own.
    mr->anchor_min = wr->anchor_min;
    mr->anchor_max = wr->anchor_max;
    mr->pivot = wr->pivot;
    mr->anchored_position = wr->anchored_position;
  } else {
    m->set_position(w->position());
  }
  m->set_active(true);
}

// Moves only the marker and the selected index. The held model changes in nesne_kullan, so a full
// switch needs both calls. An empty slot leaves the earlier selection as it was.
void aksiyon_kontrol::slot_sec(int32_t n) {
  envanter_slot* s = slot(n);
  if (!s || !s->slot_dolu) return;
  secili_hotbar = n;
  move_marker(n);
}

void aksiyon_kontrol::nesne_kullan(int32_t n) {
  envanter_slot* s = slot(n);
  if (!s || !s->slot_dolu) return;
  // Every model is hidden before one is shown, so two items never stay in the hand together. An
  // item id beyond the list leaves the hand empty, yet the slot is still selected.
  for (auto& m : nesneler) show(m, false);
  if (s->item_id >= 0 && static_cast<size_t>(s->item_id) < nesneler.size()) show(nesneler[static_cast<size_t>(s->item_id)], true);
  secili_hotbar = n;
  const std::string& t = s->item_tipi;
  const bool attack = t == item_types::melee || t == item_types::flare || t == item_types::explosive;
  // In the arcade's paused shop the controls wait for play to resume.
  CastleDefense* arcade = arcade_kontrol.get();
  // The arcade is asked only when it manages the very same button object. If it answers true, the
  // buttons are left untouched here.
  if (!(arcade && arcade->attack_butonlari.get() == saldiri_butonlari.get() && arcade->attack_controls_asked(attack)))
    show(saldiri_butonlari, attack);
  show(crosshair, true);
}

// Selects the lowest filled slot; throw_held calls it when a stack runs out. With all slots empty,
// the selection stays where it was.
void aksiyon_kontrol::otomatik_degis() {
  for (size_t i = 0; i < hotbar_slotlar.size(); ++i) {
    envanter_slot* s = hotbar_slotlar[i].get();
    if (!s || !s->slot_dolu) continue;
    // The record's own slot_no is used, not the loop index, so it has to match the widget's place
    // in the hotbar list.
    secili_hotbar = s->slot_no;
    move_marker(secili_hotbar);
    nesne_kullan(secili_hotbar);
    return;
  }
}

void aksiyon_kontrol::isaret_kapa() { show(isaret, false); }

// The muzzle and the throw points are held well ahead of the eye, so right up against a thin wall
// or a closed door they lie beyond it; a shot or a throw from there would pass through.
glm::vec3 aksiyon_kontrol::before_cover(glm::vec3 held) {
  // Casts from the eye only as far as the held point, so surfaces beyond it don't matter. With the
  // muzzle 1.0 ahead and a wall at 0.6, the result is 0.55 from the eye.
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  if (!kamera || !physics) return held;
  const glm::vec3 eye = kamera->position();
  const float reach = glm::length(held - eye);
  // Dividing by a near-zero length would give a meaningless direction, so a point at the eye is
  // returned as it is.
  if (reach < 1e-4f) return held;
  const glm::vec3 dir = (held - eye) / reach;
  const auto hit = physics->raycast(eye, dir, reach, kAllLayers);
  if (!hit) return held;
  // The clamp keeps the point from falling behind the eye: a wall at 0.03 would otherwise give
  // -0.02.
  return eye + dir * std::max(0.0f, hit->distance - kCoverStandOff);
}

Sequence aksiyon_kontrol::item_uzak_kapat() {
  co_await wait(1.0f);
  show(item_uzak, false);
}

Sequence aksiyon_kontrol::yer_uyarisi_kapat() {
  co_await wait(1.0f);
  show(yer_yok, false);
}

void aksiyon_kontrol::firlat() {
  if (gun)
    shoot();
  else
    throw_held();
}

// Lifts the block that throw_held sets after each throw, without waiting for hazirla to do it.
void aksiyon_kontrol::menu_bug_fix() { hazir = true; }

void aksiyon_kontrol::bind(TypeBuilder<aksiyon_kontrol>& b) {
  using A = aksiyon_kontrol;
  // Each wired entry is optional, which is why the methods test these references before using
  // them.
  b.wired("hotbar_slot_transformlar", &A::hotbar_slot_transformlar, Need::Optional)
      .tuned("item_ikonlari", &A::item_ikonlari)
      .tuned("bos_ikon", &A::bos_ikon)
      .tuned("nesne_sayisi", &A::nesne_sayisi)
      .wired("isaret", &A::isaret, Need::Optional)
      .wired("saldiri_butonlari", &A::saldiri_butonlari, Need::Optional)
      .wired("crosshair", &A::crosshair, Need::Optional)
      .wired("item_uzak", &A::item_uzak, Need::Optional)
      .wired("yer_yok", &A::yer_yok, Need::Optional)
      .state("kamera", &A::kamera)
      .state("nesne_parent", &A::nesne_parent)
      .state("firlatma_parent", &A::firlatma_parent)
      .state("nesneler", &A::nesneler)
      .state("firlatma_noktalari", &A::firlatma_noktalari)
      .state("hotbar_slotlar", &A::hotbar_slotlar)
      .state("hotbar_sembolleri", &A::hotbar_sembolleri)
      .state("hotbar_textler", &A::hotbar_textler)
      .state("ses", &A::ses)
      .state("yonetici", &A::yonetici)
      .state("secili_hotbar", &A::secili_hotbar)
      .state("hedef_obje", &A::hedef_obje)
      .state("hedef_kod", &A::hedef_kod)
      .state("ilk_bos_slot_no", &A::ilk_bos_slot_no)
      .tuned("gun", &A::gun)
      .tuned("selected_gun_id", &A::selected_gun_id)
      .tuned("autos", &A::autos)
      .tuned("gun_delays", &A::gun_delays)
      .tuned("eject_times", &A::eject_times)
      .tuned("reload_times", &A::reload_times)
      .tuned("recoils", &A::recoils)
      .tuned("ammos", &A::ammos)
      .tuned("mag_capacities", &A::mag_capacities)
      .tuned("mag_ammos", &A::mag_ammos)
      .wired("gun_muzzles", &A::gun_muzzles, Need::Optional)
      .wired("casing_points", &A::casing_points, Need::Optional)
      .tuned("bullet_objects", &A::bullet_objects)
      .tuned("casing_objects", &A::casing_objects)
      .wired("gun_anims", &A::gun_anims, Need::Optional)
      .wired("gun_sounds", &A::gun_sounds, Need::Optional)
      .wired("ammo_text", &A::ammo_text, Need::Optional)
      .wired("bullet_counter", &A::bullet_counter, Need::Optional)
      .wired("reloading_txt", &A::reloading_txt, Need::Optional)
      .wired("no_ammo_txt", &A::no_ammo_txt, Need::Optional)
      .wired("kontrol", &A::kontrol, Need::Optional)
      .state("bullets", &A::bullets)
      .state("casings", &A::casings)
      .state("a", &A::a)
      .state("b", &A::b)
      .state("ready_to_shoot", &A::ready_to_shoot)
      .state("reloading", &A::reloading)
      .tuned("env_nesneler", &A::env_nesneler)
      .tuned("bombalar", &A::bombalar)
      .tuned("atma_kuvveti", &A::atma_kuvveti)
      .state("hazir", &A::hazir)
      .state("bekleme", &A::bekleme)
      .state("firlatilan", &A::firlatilan)
      .property("counter_text", &A::counter_text)
      .operation("item_al", &A::item_al)
      .operation("slot_sec", &A::slot_sec)
      .operation("nesne_kullan", &A::nesne_kullan)
      .operation("otomatik_degis", &A::otomatik_degis)
      .operation("isaret_kapa", &A::isaret_kapa)
      .operation("firlat", &A::firlat)
      .operation("start_reload", &A::start_reload)
      .operation("menu_bug_fix", &A::menu_bug_fix);
  // Adds the arcade shop's entries to the same builder, so one bind call covers the whole
  // component.
  bind_shop(b);
}

}  // namespace ef
