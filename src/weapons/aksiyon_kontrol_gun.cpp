// The firearm half of aksiyon_kontrol: pools, the shot, the shot cycle and reloads.
#include <string>

#include "platform/core/engine.h"
#include "player/karakter_kontrol.h"
#include "weapons/aksiyon_kontrol.h"

namespace ef {

namespace {
// Tells whether a per-gun table reaches index g; it says nothing about whether the entry there is
// set.
template <class T>
bool has(const std::vector<T>& table, size_t g) {
  return g < table.size();
}
}  // namespace

// The animator and sound tables are left out on purpose of this check: a gun may lack them, and
// they are tested where they are used. A negative id is refused before the cast, which would turn
// it into a huge index.
bool aksiyon_kontrol::gun_tables_ok() const {
  if (selected_gun_id < 0) return false;
  const size_t g = static_cast<size_t>(selected_gun_id);
  return has(autos, g) && has(gun_delays, g) && has(eject_times, g) && has(reload_times, g) && has(recoils, g) &&
         has(ammos, g) && has(mag_capacities, g) && has(mag_ammos, g) && has(gun_muzzles, g) && has(casing_points, g) &&
         has(bullet_objects, g) && has(casing_objects, g);
}

void aksiyon_kontrol::build_pools() {
  // The result is kept, and later methods index the tables on its strength alone. Changing
  // selected_gun_id or shortening a table afterwards needs this check again.
  gun_ok_ = gun_tables_ok();
  if (!gun_ok_) {
    // A scene fault: say which gun, and leave the attack harmless rather than read past a table.
    engine().log().write("aksiyon_kontrol: the per-gun tables have no entry for gun " + std::to_string(selected_gun_id));
    return;
  }
  const size_t g = static_cast<size_t>(selected_gun_id);
  bullets.assign(kPoolSize, Ref<GameObject>());
  casings.assign(kPoolSize, Ref<GameObject>());
  const glm::quat none{1, 0, 0, 0};
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject* o = engine().instantiate(bullet_objects[g], glm::vec3(0.0f), none);
    bullets[static_cast<size_t>(i)] = o;
    // Pooled objects wait inactive; shoot and set_gun_ready switch them on in turn instead of
    // creating new ones.
    if (o) o->set_active(false);
  }
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject* o = engine().instantiate(casing_objects[g], glm::vec3(0.0f), none);
    casings[static_cast<size_t>(i)] = o;
    if (o) o->set_active(false);
  }
}

std::string aksiyon_kontrol::counter_text() const {
  if (!gun_ok_) return std::string();
  const size_t g = static_cast<size_t>(selected_gun_id);
  return std::to_string(mag_ammos[g]) + "/" + std::to_string(ammos[g]);
}

void aksiyon_kontrol::write_counter() {
  if (ammo_text) ammo_text->text = counter_text();
}

void aksiyon_kontrol::shoot() {
  if (!gun_ok_ || !ready_to_shoot) return;
  const size_t g = static_cast<size_t>(selected_gun_id);
  // Firing on an empty magazine asks for a reload, which also brings up the no-ammo notice when
  // the reserve is empty too.
  if (mag_ammos[g] == 0) {
    if (!reloading) start_reload();
    return;
  }
  if (mag_ammos[g] < 0 || reloading) return;

  if (GameObject* shot = bullets[static_cast<size_t>(a)].get()) {
    GameObject* muzzle = gun_muzzles[g].get();
    // Switched off first so that switching on counts as a fresh enable, even for a bullet still in
    // flight after the pool wraps. It is placed in between because bullet::on_enable launches
    // along the rotation it finds.
    shot->set_active(false);
    if (muzzle) {
      shot->set_position(before_cover(muzzle->position()));
      shot->set_rotation(muzzle->rotation());
    }
    shot->set_active(true);
  }
  // Steps round the pool of ten: 8 gives 9, and 9 gives 0, so the oldest bullet is reused.
  a = a + 1 > kPoolSize - 1 ? 0 : a + 1;

  if (has(gun_anims, g) && gun_anims[g]) gun_anims[g]->set_trigger("shoot");
  ready_to_shoot = false;
  if (has(gun_sounds, g) && gun_sounds[g]) gun_sounds[g]->play();
  // A single-shot gun kicks at once; an automatic one kicks in set_gun_ready when the casing
  // leaves, so each shot gets one recoil.
  if (!autos[g] && kontrol) kontrol->apply_recoil(recoils[g]);
  mag_ammos[g] -= 1;
  write_counter();
  start_sequence(set_gun_ready());
}

Sequence aksiyon_kontrol::set_gun_ready() {
  const size_t g = static_cast<size_t>(selected_gun_id);
  co_await wait(eject_times[g]);
  if (autos[g] && kontrol) kontrol->apply_recoil(recoils[g]);
  if (GameObject* c = casings[static_cast<size_t>(b)].get()) {
    GameObject* port = casing_points[g].get();
    c->set_active(false);
    if (port) {
      c->set_position(port->position());
      c->set_rotation(port->rotation());
    }
    c->set_active(true);
  }
  b = b + 1 > kPoolSize - 1 ? 0 : b + 1;
  // The gun's delay counts from the shot, so the time already spent is taken off. With an eject
  // time of 0.1 and a delay of 0.5, this waits 0.4.
  co_await wait(gun_delays[g] - eject_times[g]);
  ready_to_shoot = true;
  if (mag_ammos[g] == 0) {
    if (has(gun_anims, g) && gun_anims[g]) gun_anims[g]->set_bool("empty", true);
    start_reload();
  }
}

void aksiyon_kontrol::start_reload() {
  if (!gun_ok_) return;
  const size_t g = static_cast<size_t>(selected_gun_id);
  // With reserve left, a full magazine or a running reload makes this a no-op. With none left,
  // rounds still in the magazine keep the counter visible; only when both are empty does the
  // notice replace it.
  if (ammos[g] != 0) {
    if (mag_ammos[g] == mag_capacities[g] || reloading) return;
    if (reloading_txt) reloading_txt->set_active(true);
    reloading = true;
    start_sequence(reload());
    return;
  }
  if (mag_ammos[g] != 0) return;
  if (bullet_counter) bullet_counter->set_active(false);
  if (reloading_txt) reloading_txt->set_active(false);
  if (no_ammo_txt) no_ammo_txt->set_active(true);
}

Sequence aksiyon_kontrol::reload() {
  const size_t g = static_cast<size_t>(selected_gun_id);
  if (has(gun_anims, g) && gun_anims[g]) gun_anims[g]->set_trigger("reload");
  co_await wait(reload_times[g]);
  // Worked out after the wait. With capacity 7, 2 loaded and 21 in reserve, 5 move over, leaving
  // 7/16. With only 3 in reserve, all of them go in, leaving 5/0.
  const int32_t need = mag_capacities[g] - mag_ammos[g];
  if (ammos[g] - need < 0) {
    mag_ammos[g] += ammos[g];
    ammos[g] = 0;
  } else {
    ammos[g] -= need;
    mag_ammos[g] = mag_capacities[g];
  }
  if (reloading_txt) reloading_txt->set_active(false);
  write_counter();
  // shoot refuses while this is set, so it is cleared only once the counts are settled.
  reloading = false;
  if (has(gun_anims, g) && gun_anims[g]) gun_anims[g]->set_bool("empty", false);
}

}  // namespace ef
