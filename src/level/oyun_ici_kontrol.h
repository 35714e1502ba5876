#pragma once
// Controller of one level scene: counts enemy deaths, ends the level or opens the finish gate,
// records progress, pauses and resumes, shows hit messages, and backs the menu buttons.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace ef {

class CastleDefense;
class karakter_kontrol;

class oyun_ici_kontrol : public Component {
 public:
  static void bind(TypeBuilder<oyun_ici_kontrol>& b);

  Ref<GameObject> duraklama_menu;
  Ref<GameObject> oyun_bitti_menu;
  Ref<GameObject> attack_butonlari;
  Ref<GameObject> son_trigger;
  Ref<GameObject> instruction;
  Ref<GameObject> tutorial_ui;
  std::vector<Ref<GameObject>> kapatilacak_ui;
  std::vector<bool> to_enable;
  int32_t enemy_count = 0;
  Ref<Animator> ayarlar_anim;
  Ref<Text> dusman_sayac;
  Ref<Text> hit_text;
  Ref<CastleDefense> arcade_kontrol;  // arcade scene only
  int32_t toplam_death = 0;
  int32_t kazanma_sayisi = 0;
  bool kapatildi = false;
  bool bolum_bitti = false;
  bool trigger_level = false;
  float previous_time = 1.0f;

  void start() override;

  void oyun_durdur();
  void oyun_devam_ettir();
  void ana_menuye_don();
  void sahne_yenile();
  void sonraki_level_oyna();
  void death_sayisi();
  void check();
  void hit(const std::string& hit_yeri);
  void portal();
  void takas_reklami_al();

 private:
  void oyun_bitti();
  bool has_next_scene() const;
  void show_level_complete();
  Sequence bitir();
  Sequence hit_text_kaldir();
  bool player_dead() const;
  void refresh_counter();
  void load_scene(int build_index);
};

}  // namespace ef
