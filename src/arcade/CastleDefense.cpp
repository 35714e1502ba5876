/*
 * Runs the arcade: spawns waves against a growing difficulty budget, counts kills and coins, and
 * handles the break, the pause and the advert revive. spawn_kontrol() starts a wave and snapshots
 * what respawn() needs to undo it; kill_arttir() counts enemies down and opens the break at zero.
 * Pausing switches the attack panel itself while waves and breaks switch its children, so resuming
 * during a break does not bring the attack buttons back. Labels are refreshed after each change to
 * the totals.
 */
#include "arcade/CastleDefense.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "enemies/rakip_kodu.h"
#include "level/prefs_keys.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/physics_types.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_physics/collider.h"
#include "player/revive_codes.h"
#include "weapons/envanter_slot.h"

namespace ef {

namespace {
// Ends the wave loop even if zero or negative costs keep the total from passing the budget.
constexpr int kMaxWaveSize = 999;
constexpr float kClearRadius = 500.0f;
constexpr int32_t kCoinsPerKill = 20;
constexpr float kGoldenAngle = 2.39996323f;

void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void show_children(GameObject* o, bool on) {
  if (!o) return;
  for (GameObject* c : o->children()) c->set_active(on);
}

}  // namespace

void CastleDefense::bind(TypeBuilder<CastleDefense>& b) {
  using C = CastleDefense;
  b.wired("spawnlar", &C::spawnlar)
      .tuned("rakipler", &C::rakipler)
      .wired("kapatilacak_ui", &C::kapatilacak_ui, Need::Optional)
      .tuned("zorluklar", &C::zorluklar)
      .tuned("gereken_zorluk", &C::gereken_zorluk)
      .state("spawn_no", &C::spawn_no)
      .state("spawn_turu", &C::spawn_turu)
      .state("gecerli_zorluk", &C::gecerli_zorluk)
      .state("oldurme", &C::oldurme)
      .state("wave_no", &C::wave_no)
      .state("dusman_sayisi", &C::dusman_sayisi)
      .state("coins", &C::coins)
      .state("onceki_zorluk", &C::onceki_zorluk)
      .state("hata", &C::hata)
      .state("onceki_kill", &C::onceki_kill)
      .state("izlenme", &C::izlenme)
      .state("hedef_kod", &C::hedef_kod)
      .wired("oyuncu", &C::oyuncu)
      .wired("silah_menu", &C::silah_menu)
      .wired("attack_butonlari", &C::attack_butonlari)
      .wired("hasar_text", &C::hasar_text)
      .wired("yer_yok", &C::yer_yok)
      .wired("para_yok", &C::para_yok)
      .wired("mola_butonlari", &C::mola_butonlari)
      .wired("reklam_arayuz", &C::reklam_arayuz)
      .wired("reklam_info", &C::reklam_info)
      .state("kapatildi", &C::kapatildi)
      .state("enable_control_buttons", &C::enable_control_buttons)
      .wired("kill_sayisi_txt", &C::kill_sayisi_txt)
      .wired("wave_txt", &C::wave_txt)
      .wired("coin_sayac", &C::coin_sayac)
      .wired("hotbar_slotlar", &C::hotbar_slotlar, Need::Optional)
      .tuned("yayilma", &C::yayilma)
      .property("para", &C::para)
      .operation("spawn_kontrol", &C::spawn_kontrol)
      .operation("silah_al", &C::silah_al)
      .operation("oyun_durdur", &C::oyun_durdur)
      .operation("oyun_devam_ettir", &C::oyun_devam_ettir)
      .operation("kill_arttir", &C::kill_arttir)
      .operation("para_azalt", &C::para_azalt)
      .operation("respawn", &C::respawn)
      .operation("reklam_yuklenemedi", &C::reklam_yuklenemedi)
      .operation("max_reklam", &C::max_reklam);
}

void CastleDefense::start() { refresh_labels(); }

void CastleDefense::refresh_labels() {
  if (kill_sayisi_txt) kill_sayisi_txt->text = "KILLS: " + std::to_string(oldurme);
  if (wave_txt) wave_txt->text = "WAVE: " + std::to_string(wave_no);
  if (coin_sayac) coin_sayac->text = "Coins: " + std::to_string(coins);
}

// Steps widen with the budget up to 99, then settle at 5: from 1 it goes 2, 3, 5, 8, 11, 15, 19,
// 23, 28, and 99 gives 106, then 111.
int32_t CastleDefense::next_budget(int32_t budget) {
  if (budget < 3) return budget + 1;
  if (budget < 5) return budget + 2;
  if (budget < 10) return budget + 3;
  if (budget < 20) return budget + 4;
  if (budget < 50) return budget + 5;
  if (budget < 100) return budget + 7;
  return budget + 5;
}

void CastleDefense::spawn_kontrol() {
  // Old enemies go before the counters are zeroed and new ones are made, so the sweep cannot catch
  // this wave.
  sifirla();
  dusman_sayisi = 0;
  gecerli_zorluk = 0;
  show(mola_butonlari.get(), false);
  enable_control_buttons = false;
  placed_at_point_.assign(spawnlar.size(), 0);

  const int types = static_cast<int>(rakipler.size());
  std::mt19937& rng = engine().rng();
  // The test is <=, so a total equal to the budget still buys one more enemy: with budget 1 and
  // every cost 1 the total runs 0, 1, 2 and two are bought.
  for (int n = 0; n < kMaxWaveSize && types > 0 && gecerli_zorluk <= gereken_zorluk; ++n) {
    // Low types drop out as the wave fills: up to 11 spent any type may come, from 12 to 17 type 3
    // and up, from 18 type 4 and up. The cap at types - 1 keeps the range valid with few types:
    // with four, 18 gives 3.
    const int lowest = std::min(gecerli_zorluk <= 11 ? 0 : gecerli_zorluk <= 17 ? 3 : 4, types - 1);
    spawn_turu = std::uniform_int_distribution<int>(lowest, types - 1)(rng);
    // A type without an entry in zorluklar costs 1.
    auto cost = [this](int t) { return t < static_cast<int>(zorluklar.size()) ? zorluklar[t] : 1; };
    // A pick that would reach the budget is swapped for one of the first two types, whatever the
    // lower bound was.
    if (gecerli_zorluk + cost(spawn_turu) >= gereken_zorluk)
      spawn_turu = std::uniform_int_distribution<int>(0, std::min(1, types - 1))(rng);
    gecerli_zorluk += cost(spawn_turu);
    spawn();
  }

  wave_no += 1;
  wave_to_undo_ = true;
  // The budget must be saved before next_budget() raises it, as respawn() restores this value to
  // replay the wave at its old size.
  onceki_zorluk = gereken_zorluk;
  onceki_kill = oldurme;
  gereken_zorluk = next_budget(gereken_zorluk);
  refresh_labels();
  save();
}

// Places enemies of one point on a flat spiral so they do not stack. The first stands on the point
// itself, the second yayilma away, the fifth (placed 4) twice that; the square root keeps the
// density even as the group grows.
glm::vec3 CastleDefense::spread_offset(int placed) const {
  if (placed <= 0) return glm::vec3(0.0f);
  const float r = yayilma * std::sqrt(static_cast<float>(placed));
  const float a = kGoldenAngle * static_cast<float>(placed);
  return {r * std::cos(a), 0.0f, r * std::sin(a)};
}

void CastleDefense::spawn() {
  if (spawnlar.empty()) return;
  // The index is saved state and may not fit the current list, so a bad one restarts at 0.
  if (spawn_no < 0 || spawn_no >= static_cast<int32_t>(spawnlar.size())) spawn_no = 0;
  const size_t point = static_cast<size_t>(spawn_no);
  if (GameObject* at = spawnlar[point].get()) {
    if (placed_at_point_.size() < spawnlar.size()) placed_at_point_.resize(spawnlar.size(), 0);
    const glm::vec3 pos = at->position() + spread_offset(placed_at_point_[point]++);
    if (GameObject* enemy = engine().instantiate(rakipler[static_cast<size_t>(spawn_turu)], pos, at->rotation())) {
      hedef_kod = enemy->get_component<rakip_kodu>();
      if (rakip_kodu* e = hedef_kod.get()) {
        // The target is set before tetikle() starts the enemy.
        e->oyuncu = oyuncu;
        e->tetikle();
      }
      // Only enemies really created are counted; a failed one would keep the count from reaching
      // zero and the break from opening.
      dusman_sayisi += 1;
    }
  }
  spawn_no += 1;
  if (spawn_no >= static_cast<int32_t>(spawnlar.size()) - 1) spawn_no = 0;
}

void CastleDefense::clear_enemies() {
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  if (!physics) return;
  // The tag is read from the root, so a collider on a child part still leads to the whole enemy.
  for (Collider* c : physics->overlap_sphere(object().position(), kClearRadius)) {
    GameObject& root = c->object().root();
    if (root.tag() == "rakip") engine().destroy(&root);
  }
  engine().request_trim();
}

void CastleDefense::sifirla() {
  clear_enemies();
  show_children(attack_butonlari.get(), true);
}

void CastleDefense::save() {
  PrefsStore& prefs = engine().prefs();
  // Only ever raises the record: a wave undone from 5 to 4 leaves 5 stored.
  if (prefs.get(keys::max_wave, 0) < wave_no) prefs.set(keys::max_wave, wave_no);
}

// During a pause the wish is kept in kapatildi, and oyun_devam_ettir() acts on it; the panel stays
// hidden until then. Outside a pause it does nothing and returns false.
bool CastleDefense::attack_controls_asked(bool shown) {
  if (!paused_) return false;
  kapatildi = shown;
  show(attack_butonlari.get(), false);
  return true;
}

void CastleDefense::kill_arttir() {
  oldurme += 1;
  coins += kCoinsPerKill;
  refresh_labels();
  dusman_sayisi -= 1;
  // Tests for exactly zero, so the break opens once; a surplus kill gives -1 and passes by.
  if (dusman_sayisi == 0) {
    show(mola_butonlari.get(), true);
    enable_control_buttons = true;
    show_children(attack_butonlari.get(), false);
  }
  PrefsStore& prefs = engine().prefs();
  if (prefs.get(keys::max_kill, 0) < oldurme) prefs.set(keys::max_kill, oldurme);
}

// Does not compare the price with the balance: 50 from 30 leaves -20, so that check is up to the
// caller.
void CastleDefense::para_azalt(int32_t fiyat) {
  coins -= fiyat;
  refresh_labels();
}

void CastleDefense::silah_al() {
  show(silah_menu.get(), true);
  oyun_durdur();
}

void CastleDefense::oyun_durdur() {
  for (auto& ui : kapatilacak_ui) show(ui.get(), false);
  // Noted only if the panel was on, so resuming does not show one that was already off. A second
  // pause finds it off and leaves the note alone.
  if (attack_butonlari && attack_butonlari->active_self()) {
    kapatildi = true;
    attack_butonlari->set_active(false);
  }
  if (oyuncu)
    if (auto* src = oyuncu->get_component<AudioSource>()) src->mute = true;
  engine().set_time_scale(0.0f);
  paused_ = true;
  show(hasar_text.get(), false);
  // Comes after the hiding loop, so the break buttons stay up even when they are listed in
  // kapatilacak_ui.
  if (enable_control_buttons) show(mola_butonlari.get(), true);
}

void CastleDefense::oyun_devam_ettir() {
  show(silah_menu.get(), false);
  for (auto& ui : kapatilacak_ui) show(ui.get(), true);
  if (kapatildi) {
    show(attack_butonlari.get(), true);
    kapatildi = false;
  }
  if (oyuncu)
    if (auto* src = oyuncu->get_component<AudioSource>()) src->mute = false;
  show(hasar_text.get(), true);
  engine().set_time_scale(1.0f);
  paused_ = false;
  show(yer_yok.get(), false);
  show(para_yok.get(), false);
}

void CastleDefense::respawn(int32_t sfr) {
  if (sfr != revive_codes::arcade) return;
  clear_enemies();
  show(mola_butonlari.get(), true);
  // Back in a break, and a break has no attack controls (as after a cleared wave).
  show_children(attack_butonlari.get(), false);
  // Only a started wave is undone, and once: a death before the first wave, or a second one in
  // the same break, would otherwise take the wave number below the budget it goes with.
  if (wave_to_undo_) {
    wave_to_undo_ = false;
    // Kills and budget return to their values before the wave, coins are kept. A wave started as
    // number 4 with budget 5 goes back to 3 and 5, so the next start is wave 4 again.
    oldurme = onceki_kill;
    wave_no -= 1;
    refresh_labels();
    gereken_zorluk = onceki_zorluk;
  }
  if (reklam_arayuz) show(reklam_arayuz->child(1), false);
  show(reklam_info.get(), true);
  izlenme += 1;
  // The second revive hides the whole advert panel.
  if (izlenme >= 2) show(reklam_arayuz.get(), false);
}

void CastleDefense::reklam_yuklenemedi() {
  if (!reklam_arayuz) return;
  show(reklam_arayuz->child(1), true);
  // Failures add up without a reset here; the third hides the panel's first child, while the
  // message stays visible.
  hata += 1;
  if (hata >= 3) show(reklam_arayuz->child(0), false);
}

void CastleDefense::max_reklam() {
  if (!reklam_arayuz) return;
  if (GameObject* message = reklam_arayuz->child(1)) {
    message->set_active(true);
    if (auto* label = message->get_component_in_children<Text>(true)) label->text = "You can't watch more rewarded ads";
  }
  show(reklam_arayuz->child(0), false);
}

}  // namespace ef
