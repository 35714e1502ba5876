#pragma once
// The main menu and the settings pages. In the menu scene it unlocks what stored progress has
// earned (level, stage, arcade and gun-level buttons), points the arrows at the next level and
// the latest stage, shows the arcade records and the one-time notices, and starts levels. In
// any scene that holds it, it drives the settings: look sensitivity, volume, render scale,
// frame-rate limit and anti-aliasing, each applied at once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace ef {

class menu_yonetici : public Component {
 public:
  Ref<GameObject> main_controls;
  Ref<GameObject> ayarlar;
  Ref<GameObject> genel_ayarlar;
  Ref<GameObject> kontrol_ayar;
  Ref<GameObject> graphics_settings;
  Ref<GameObject> ses_ayar;
  Ref<GameObject> geri_button;
  Ref<GameObject> level_menuler;
  Ref<GameObject> stage_menu;
  Ref<GameObject> arcade_uyari;
  Ref<GameObject> gun_level_warning;
  Ref<GameObject> level_arrows;
  Ref<GameObject> stage_arrows;
  Ref<GameObject> warning;
  Ref<GameObject> info_button;
  Ref<GameObject> rate_menu;
  Ref<GameObject> game_finished_text;
  Ref<GameObject> select_highlight_fps;
  Ref<GameObject> select_highlight_msaa;
  std::vector<Ref<GameObject>> fps_buttons;   // 45, 60, 90, 120
  std::vector<Ref<GameObject>> msaa_buttons;  // 0, 2, 4 samples
  Ref<Text> ses_txt;
  Ref<Text> hassasiyet_txt;
  Ref<Text> max_wave;
  Ref<Text> max_kill;
  int32_t hassasiyet_degeri = 0;
  int32_t en_son_stage = 0;
  int32_t level_menu_sayisi = 0;
  Ref<Slider> hassasiyet_slider;
  Ref<Slider> ses_slider;
  Ref<Slider> resolution_slider;
  std::vector<Ref<Button>> butonlar;           // button i plays scene i + 1
  std::vector<Ref<Button>> stage_butonlar;     // stages 1 to 4
  std::vector<Ref<Button>> gun_level_buttons;  // button i plays scene 21 + i
  std::vector<Ref<GameObject>> locks;          // one per stage button
  Ref<Button> arcade_menu;
  Ref<Button> gun_menu;
  float ses_degeri = 0.0f;
  Ref<Animator> ayarlar_anim;
  Ref<Animator> stages_anim;
  Ref<Animator> levels_anim;
  Ref<Animator> kontrol_menu_anim;
  Ref<Animator> ses_menu_anim;
  Ref<Animator> graphics_settings_anim;
  bool disable_menus = false;
  bool menude = false;
  bool arrows_active = false;

  static void bind(TypeBuilder<menu_yonetici>& b);
  void start() override;

  // What the settings drive, read back for scripts: the frame-rate target and render settings.
  int32_t frame_rate() const;
  float render_scale() const;
  int32_t msaa_samples() const;

  // Main menu.
  void Ayarlar_menu_ac();
  void kapat();
  void stage_menu_ac();
  void level_menu_ac(int32_t stage_id);
  void arcade_menu_fix();
  void secili_level_oyna(int32_t level_id);
  void en_son_level_oyna();
  void oyunu_kapat();
  void rate();
  void open_play_Store();
  void open_second_game();
  void open_youtube();

  // Settings.
  void kontrol_menu_ac();
  void ses_menu_ac();
  void open_graphics_menu();
  void ayarlar_menusu_sifirla();
  void ses_ayarla();
  void hassasiyet_ayarla();
  void set_resolution();
  void set_fps_limit(int32_t fps_limit);
  void set_anti_aliasing(int32_t anti_aliasing_value);

 private:
  void set_main_menu();
  void set_button_highlights();
  void unlock_stage(int k);
  void open_page(GameObject* page, Animator* anim);
  void open_link(const char* name);
  void load(int32_t build_index);
};

}  // namespace ef
