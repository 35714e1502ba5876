/*
 * Runs a level from its start to its end menu: it counts deaths, pauses and resumes, saves
 * progress and loads scenes. A kill arrives through death_sayisi, after which check either starts
 * the win with oyun_bitti or, on a trigger level, shows son_trigger and leaves the ending to
 * portal. A win saves progress at once, while bitir brings up the menu a second later. Pause and
 * end menu both set the engine's time scale to 0, so each way out of them has to set it again.
 */
#include "level/oyun_ici_kontrol.h"

#include "platform/core/type_registry.h"

#include "arcade/CastleDefense.h"
#include "ads/reklam_kontrol.h"
#include "level/advert_request.h"
#include "level/prefs_keys.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "player/karakter_kontrol.h"

namespace ef {

namespace {

// Shows or hides every button under `root` (shown or not) whose click calls `op` here.
void show_buttons_calling(GameObject& root, const std::string& op, bool on) {
  if (auto* b = root.get_component<Button>())
    for (const Binding& bind : b->on_click)
      if (bind.component == "oyun_ici_kontrol" && bind.operation == op) root.set_active(on);
  for (GameObject* c : root.children()) show_buttons_calling(*c, op, on);
}

}  // namespace

void oyun_ici_kontrol::start() {
  // One flag for each kapatilacak_ui entry, false until a pause records which of them were
  // showing.
  to_enable.assign(kapatilacak_ui.size(), false);
  refresh_counter();
  // A win or a death muted the game; a fresh level plays at the stored volume again.
  engine().service<AudioSettings>().set_master_volume(static_cast<float>(engine().prefs().get(keys::ses_duzeyi, 100)) /
                                                      100.0f);
}

bool oyun_ici_kontrol::has_next_scene() const {
  // With 5 scenes, index 3 has a next one (4 < 5) and index 4 has none.
  return engine().scenes().active_index() + 1 < engine().scenes().scene_count();
}

void oyun_ici_kontrol::show_level_complete() {
  engine().set_time_scale(0.0f);
  // The last scene of the build table has no next level to offer.
  show_buttons_calling(*oyun_bitti_menu, "sonraki_level_oyna", has_next_scene());
  oyun_bitti_menu->set_active(true);
  engine().service<AudioSettings>().set_master_volume(0.0f);
}

// Looks for karakter_kontrol on this same object; if there is none, the player counts as alive.
bool oyun_ici_kontrol::player_dead() const {
  auto* player = object().get_component<karakter_kontrol>();
  return player && player->dead();
}

void oyun_ici_kontrol::refresh_counter() {
  if (dusman_sayac) dusman_sayac->text = "ENEMIES LEFT: " + std::to_string(enemy_count - toplam_death);
}

void oyun_ici_kontrol::oyun_durdur() {
  // Behind the revive notice the time scale is already 0: storing it would freeze the resume.
  if (player_dead() || bolum_bitti || engine().time_scale() == 0.0f) return;
  duraklama_menu->set_active(true);
  ayarlar_anim->set_trigger("open");
  to_enable.resize(kapatilacak_ui.size(), false);
  for (size_t i = 0; i < kapatilacak_ui.size(); ++i) {
    GameObject* e = kapatilacak_ui[i].get();
    // Remembers only what is showing now, so that resuming does not reveal elements that were
    // already hidden.
    to_enable[i] = e && e->active_self();
    if (e) e->set_active(false);
  }
  if (attack_butonlari->active_self()) {
    kapatildi = true;
    attack_butonlari->set_active(false);
  }
  if (auto* src = object().get_component<AudioSource>()) src->mute = true;
  // Read before the scale is set to 0, so a game paused at 0.5 resumes at 0.5 and not at 1.
  previous_time = engine().time_scale();
  engine().set_time_scale(0.0f);
}

void oyun_ici_kontrol::oyun_devam_ettir() {
  duraklama_menu->set_active(false);
  // The second bound guards against a to_enable that is shorter than the UI list.
  for (size_t i = 0; i < kapatilacak_ui.size() && i < to_enable.size(); ++i)
    if (to_enable[i] && kapatilacak_ui[i]) kapatilacak_ui[i]->set_active(true);
  if (kapatildi) {
    attack_butonlari->set_active(true);
    kapatildi = false;
  }
  if (auto* src = object().get_component<AudioSource>()) src->mute = false;
  engine().set_time_scale(previous_time);
}

void oyun_ici_kontrol::load_scene(int build_index) {
  // Pause and end menu leave the scale at 0, and start restores only the volume, so the scale is
  // reset before the load.
  engine().set_time_scale(1.0f);
  engine().scenes().request_load(build_index);
}

void oyun_ici_kontrol::ana_menuye_don() { load_scene(scenes::main_menu); }

void oyun_ici_kontrol::sahne_yenile() {
  engine().set_time_scale(1.0f);
  engine().scenes().request_load(engine().scenes().active_name());
}

void oyun_ici_kontrol::sonraki_level_oyna() {
  if (!has_next_scene()) return;  // nothing to load: the game stays behind its menu
  load_scene(engine().scenes().active_index() + 1);
}

void oyun_ici_kontrol::death_sayisi() {
  toplam_death += 1;
  check();
}

void oyun_ici_kontrol::check() {
  // The test is for equality: with enemy_count 5 the fifth death finishes the level, and a count
  // past 5 does not.
  bool all_dead = toplam_death == enemy_count;
  if (all_dead) {
    if (trigger_level) {
      if (son_trigger) son_trigger->set_active(true);
      if (instruction) engine().destroy(instruction.get());
    } else {
      oyun_bitti();
    }
  }
  refresh_counter();
  if (CastleDefense* arcade = arcade_kontrol.get()) arcade->kill_arttir();
  // Has to follow refresh_counter, which would otherwise overwrite this text with the enemy count.
  if (trigger_level && all_dead && dusman_sayac) dusman_sayac->text = "USE THE PORTAL";
}

void oyun_ici_kontrol::oyun_bitti() {
  // A win while the player is dead waits for the check after the revive.
  if (player_dead()) return;
  // From here oyun_durdur refuses to pause, which also covers the second before the end menu
  // appears.
  bolum_bitti = true;
  const int b = engine().scenes().active_index();
  if (b == scenes::tutorial && tutorial_ui) tutorial_ui->set_active(false);
  start_sequence(bitir());

  PrefsStore& prefs = engine().prefs();
  const int last = prefs.get(keys::en_son_level, 0);
  // Only the level right after the last finished one advances the story: with last at 5, winning
  // level 6 stores 6, while replaying level 4 leaves the 5.
  if (b == last + 1 && b <= scenes::last_story) {
    prefs.set(keys::en_son_level, b);
    const int reached = prefs.get(keys::en_son_level, 0);
    struct StageFlag {
      int level;
      const char* key;
    };
    static constexpr StageFlag flags[] = {{6, keys::stage1_finished}, {9, keys::stage2_finished}, {19, keys::stage4_finished}};
    // Reaching level 6, 9 or 19 sets ask_for_rate. The stage's own flag is set with it, so each
    // stage does this once.
    for (const auto& f : flags) {
      if (reached == f.level && prefs.get(f.key, 0) == 0) {
        prefs.set(keys::ask_for_rate, 1);
        prefs.set(f.key, 1);
        break;
      }
    }
  } else if (b == prefs.get(keys::last_gun_level, 0) + scenes::first_gun_level) {
    // Stores the scene index less 20, so index 23 stores 3, and the next win to count here is then
    // at first_gun_level + 3.
    prefs.set(keys::last_gun_level, b - 20);
  }
}

Sequence oyun_ici_kontrol::bitir() {
  co_await wait(1.0f);
  show_level_complete();
  PrefsStore& prefs = engine().prefs();
  kazanma_sayisi = prefs.get(keys::kazanma_sayisi, 0) + 1;
  prefs.set(keys::kazanma_sayisi, kazanma_sayisi);
  // The advert is requested on the third win, or sooner if yuklenemedi is stored as 1. The count
  // returns to 0 in both cases, even when no advert controller is found.
  if (kazanma_sayisi == 3 || prefs.get(keys::yuklenemedi, 0) == 1) {
    if (reklam_kontrol* ads = advert_controller(engine())) ads->reklam_goster();
    prefs.set(keys::kazanma_sayisi, 0);
  }
}

void oyun_ici_kontrol::hit(const std::string& hit_yeri) {
  hit_text->text = hit_yeri;
  start_sequence(hit_text_kaldir());
}

Sequence oyun_ici_kontrol::hit_text_kaldir() {
  co_await wait(0.4f);
  hit_text->text = "";
}

// Finishes the level without going through bitir, so the menu comes up without the wait and the
// win does not count towards the advert. Progress still moves only from the level right after the
// last finished one.
void oyun_ici_kontrol::portal() {
  PrefsStore& prefs = engine().prefs();
  const int b = engine().scenes().active_index();
  if (b == prefs.get(keys::en_son_level, 0) + 1) prefs.set(keys::en_son_level, b);
  show_level_complete();
}

void oyun_ici_kontrol::takas_reklami_al() {
  if (reklam_kontrol* ads = advert_controller(engine())) ads->reklam_takas_et();
}

// The operation names are what button bindings are matched against: show_level_complete looks for
// "sonraki_level_oyna", so changing that name here means changing it there too.
void oyun_ici_kontrol::bind(TypeBuilder<oyun_ici_kontrol>& b) {
  using O = oyun_ici_kontrol;
  b.wired("duraklama_menu", &O::duraklama_menu)
      .wired("oyun_bitti_menu", &O::oyun_bitti_menu)
      .wired("attack_butonlari", &O::attack_butonlari)
      .wired("son_trigger", &O::son_trigger, Need::Optional)  // portal levels only
      .wired("instruction", &O::instruction, Need::Optional)
      .wired("tutorial_ui", &O::tutorial_ui, Need::Optional)
      .wired("kapatilacak_ui", &O::kapatilacak_ui, Need::Optional)
      .state("to_enable", &O::to_enable)
      .tuned("enemy_count", &O::enemy_count)
      .wired("ayarlar_anim", &O::ayarlar_anim)
      .wired("dusman_sayac", &O::dusman_sayac, Need::Optional)
      .wired("hit_text", &O::hit_text)
      .wired("arcade_kontrol", &O::arcade_kontrol, Need::Optional)
      .state("toplam_death", &O::toplam_death)
      .state("kazanma_sayisi", &O::kazanma_sayisi)
      .state("kapatildi", &O::kapatildi)
      .state("bolum_bitti", &O::bolum_bitti)
      .tuned("trigger_level", &O::trigger_level)
      .state("previous_time", &O::previous_time)
      .operation("oyun_durdur", &O::oyun_durdur)
      .operation("oyun_devam_ettir", &O::oyun_devam_ettir)
      .operation("ana_menuye_don", &O::ana_menuye_don)
      .operation("sahne_yenile", &O::sahne_yenile)
      .operation("sonraki_level_oyna", &O::sonraki_level_oyna)
      .operation("death_sayisi", &O::death_sayisi)
      .operation("check", &O::check)
      .operation("hit", &O::hit)
      .operation("portal", &O::portal)
      .operation("takas_reklami_al", &O::takas_reklami_al);
}

}  // namespace ef
