/*
 * Runs the menu from stored progress and the engine's services. start loads the saved settings
 * and, in the main menu scene only, calls set_main_menu to unlock buttons and find the panel
 * animators. Opening a top-level menu sets disable_menus and calls kapat, which clears the others
 * at once before the new one appears. Settings methods push a value to its service or the prefs
 * and then refresh the label or highlight. The levels are started through load, which also
 * restores normal time.
 */
#include "menu/menu_yonetici.h"

#include <cmath>
#include <string>

#include "level/prefs_keys.h"
#include "platform/core/app_shell.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/raw_image.h"

namespace ef {

namespace {

// Entry i belongs to fps_buttons[i]; set_button_highlights pairs them by index, so change the
// order in both places together.
constexpr int kFpsChoices[] = {45, 60, 90, 120};
// Paired by index with msaa_buttons. set_anti_aliasing tests the same three values by hand, so a
// new choice has to be added there too.
constexpr int kMsaaChoices[] = {0, 2, 4};
// What a fresh install plays with, so the menu shows what the game does.
constexpr int kFreshVolume = 100;
constexpr int kFreshSensitivity = 25;

// Accepts an empty reference, because many of the panels are bound as optional and a scene may
// lack them.
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->set_active(on);
}

void trigger(const Ref<Animator>& a, const char* name) {
  if (a) a->set_trigger(name);
}

// Gives an empty reference for a missing object, which trigger then ignores, so callers need no
// check of their own.
Ref<Animator> animator_of(const Ref<GameObject>& o) { return o ? o->get_component<Animator>() : nullptr; }

// Markers live on the control they point at, so they follow it wherever the layout puts it.
void place_on(const Ref<GameObject>& marker, GameObject* target) {
  // Does nothing when the marker already sits on the target, so repeated refreshes are harmless.
  if (marker && target && marker->parent() != target) marker->set_parent(target, false);
}

// The sign comes first: 25 becomes "%25".
std::string percent(int32_t v) {
  std::string s = "%";  // appended: "%" + a temporary trips a false -Wrestrict in GCC 12
  return s += std::to_string(v);
}

}  // namespace

// The sliders and the two settings labels are bound without Need::Optional because start and the
// settings methods use them unchecked. References marked optional are tested before use.
void menu_yonetici::bind(TypeBuilder<menu_yonetici>& b) {
  using M = menu_yonetici;
  b.wired("main_controls", &M::main_controls, Need::Optional)
      .wired("ayarlar", &M::ayarlar)
      .wired("genel_ayarlar", &M::genel_ayarlar)
      .wired("kontrol_ayar", &M::kontrol_ayar)
      .wired("graphics_settings", &M::graphics_settings)
      .wired("ses_ayar", &M::ses_ayar)
      .wired("geri_button", &M::geri_button)
      .wired("level_menuler", &M::level_menuler, Need::Optional)
      .wired("stage_menu", &M::stage_menu, Need::Optional)
      .wired("arcade_uyari", &M::arcade_uyari, Need::Optional)
      .wired("gun_level_warning", &M::gun_level_warning, Need::Optional)
      .wired("level_arrows", &M::level_arrows, Need::Optional)
      .wired("stage_arrows", &M::stage_arrows, Need::Optional)
      .wired("warning", &M::warning, Need::Optional)
      .wired("info_button", &M::info_button, Need::Optional)
      .wired("rate_menu", &M::rate_menu, Need::Optional)
      .wired("game_finished_text", &M::game_finished_text, Need::Optional)
      .wired("select_highlight_fps", &M::select_highlight_fps)
      .wired("select_highlight_msaa", &M::select_highlight_msaa)
      .wired("fps_buttons", &M::fps_buttons)
      .wired("msaa_buttons", &M::msaa_buttons)
      .wired("ses_txt", &M::ses_txt)
      .wired("hassasiyet_txt", &M::hassasiyet_txt)
      .wired("max_wave", &M::max_wave, Need::Optional)
      .wired("max_kill", &M::max_kill, Need::Optional)
      .state("hassasiyet_degeri", &M::hassasiyet_degeri)
      .state("en_son_stage", &M::en_son_stage)
      .tuned("level_menu_sayisi", &M::level_menu_sayisi)
      .wired("hassasiyet_slider", &M::hassasiyet_slider)
      .wired("ses_slider", &M::ses_slider)
      .wired("resolution_slider", &M::resolution_slider)
      .wired("butonlar", &M::butonlar, Need::Optional)
      .wired("stage_butonlar", &M::stage_butonlar, Need::Optional)
      .wired("gun_level_buttons", &M::gun_level_buttons, Need::Optional)
      .wired("locks", &M::locks, Need::Optional)
      .wired("arcade_menu", &M::arcade_menu, Need::Optional)
      .wired("gun_menu", &M::gun_menu, Need::Optional)
      .state("ses_degeri", &M::ses_degeri)
      .state("ayarlar_anim", &M::ayarlar_anim)
      .state("stages_anim", &M::stages_anim)
      .state("levels_anim", &M::levels_anim)
      .state("kontrol_menu_anim", &M::kontrol_menu_anim)
      .state("ses_menu_anim", &M::ses_menu_anim)
      .state("graphics_settings_anim", &M::graphics_settings_anim)
      .state("disable_menus", &M::disable_menus)
      .state("menude", &M::menude)
      .state("arrows_active", &M::arrows_active)
      .property("frame_rate", &M::frame_rate)
      .property("render_scale", &M::render_scale)
      .property("msaa_samples", &M::msaa_samples)
      .operation("Ayarlar_menu_ac", &M::Ayarlar_menu_ac)
      .operation("kapat", &M::kapat)
      .operation("stage_menu_ac", &M::stage_menu_ac)
      .operation("level_menu_ac", &M::level_menu_ac)
      .operation("arcade_menu_fix", &M::arcade_menu_fix)
      .operation("secili_level_oyna", &M::secili_level_oyna)
      .operation("en_son_level_oyna", &M::en_son_level_oyna)
      .operation("oyunu_kapat", &M::oyunu_kapat)
      .operation("rate", &M::rate)
      .operation("open_play_Store", &M::open_play_Store)
      .operation("open_second_game", &M::open_second_game)
      .operation("open_youtube", &M::open_youtube)
      .operation("kontrol_menu_ac", &M::kontrol_menu_ac)
      .operation("ses_menu_ac", &M::ses_menu_ac)
      .operation("open_graphics_menu", &M::open_graphics_menu)
      .operation("ayarlar_menusu_sifirla", &M::ayarlar_menusu_sifirla)
      .operation("ses_ayarla", &M::ses_ayarla)
      .operation("hassasiyet_ayarla", &M::hassasiyet_ayarla)
      .operation("set_resolution", &M::set_resolution)
      .operation("set_fps_limit", &M::set_fps_limit)
      .operation("set_anti_aliasing", &M::set_anti_aliasing);
}

// These three read the services directly instead of a copy kept here, so they also show changes
// made elsewhere.
int32_t menu_yonetici::frame_rate() const { return engine().service<FrameRate>().target_frame_rate(); }
float menu_yonetici::render_scale() const { return engine().service<GraphicsSettings>().render_scale(); }
int32_t menu_yonetici::msaa_samples() const { return engine().service<GraphicsSettings>().msaa_samples(); }

// Sets a target of 60 first; in the main menu scene set_main_menu then replaces it with the stored
// limit.
void menu_yonetici::start() {
  PrefsStore& prefs = engine().prefs();
  engine().service<FrameRate>().set_target_frame_rate(60);

  const int32_t sensitivity = prefs.get(keys::hassasiyet_duzeyi, kFreshSensitivity);
  hassasiyet_slider->set_value(static_cast<float>(sensitivity));
  hassasiyet_txt->text = percent(sensitivity);
  ses_degeri = static_cast<float>(prefs.get(keys::ses_duzeyi, 100));
  // The volume is stored as a percentage while the service takes a fraction: 50 becomes 0.5.
  engine().service<AudioSettings>().set_master_volume(ses_degeri / 100.0f);
  const int32_t volume = prefs.get(keys::ses_duzeyi, kFreshVolume);
  ses_txt->text = percent(volume);
  ses_slider->set_value(static_cast<float>(volume));

  // Outside the main menu scene menude stays false and the settings, stage and level animators
  // stay empty, which kapat and Ayarlar_menu_ac allow for.
  if (engine().scenes().active_index() == scenes::main_menu) set_main_menu();

  ses_menu_anim = animator_of(ses_ayar);
  kontrol_menu_anim = animator_of(kontrol_ayar);
  graphics_settings_anim = animator_of(graphics_settings);
  // Comes last because the highlights are read from the services, and set_main_menu may just have
  // changed the frame-rate target.
  set_button_highlights();
}

void menu_yonetici::set_main_menu() {
  PrefsStore& prefs = engine().prefs();
  // Runs once per install: the flag is written straight away, so the notice does not return. The
  // stored limit is also set to 60 before it is read below.
  if (prefs.get(keys::warning_shown, 0) == 0) {
    show(warning, true);
    show(main_controls, false);
    prefs.set(keys::warning_shown, 1);
    prefs.set(keys::fps_limit, 60);
  }
  engine().set_time_scale(1.0f);
  ayarlar_anim = animator_of(ayarlar);
  const int32_t fps = prefs.get(keys::fps_limit, 60);
  // A stored limit under 45 is not among the choices and falls back to 60: 30 gives 60, while 90
  // stays 90.
  engine().service<FrameRate>().set_target_frame_rate(fps < 45 ? 60 : fps);
  // A one-time request: the flag is cleared as the rating menu appears, so the next visit skips it
  // unless it is set again.
  if (prefs.get(keys::ask_for_rate, 0) == 1) {
    show(main_controls, false);
    show(rate_menu, true);
    prefs.set(keys::ask_for_rate, 0);
  }
  menude = true;

  const int32_t L = prefs.get(keys::en_son_level, 0);
  // Button i plays scene i + 1, so i <= L opens the finished levels plus the next one. With L = 3,
  // buttons 0 to 3 open, and button 3 plays scene 4.
  for (size_t i = 0; i < butonlar.size(); ++i)
    if (L >= static_cast<int32_t>(i) && butonlar[i]) butonlar[i]->interactable = true;
  // Same rule as above: with no gun level finished, button 0 is already open.
  const int32_t guns = prefs.get(keys::last_gun_level, 0);
  for (size_t i = 0; i < gun_level_buttons.size(); ++i)
    if (guns >= static_cast<int32_t>(i) && gun_level_buttons[i]) gun_level_buttons[i]->interactable = true;

  // Past the last button there is no next level to point at. The size is cast before subtracting,
  // so an empty list gives -1 and lands here, keeping butonlar[L] below within range.
  if (L > static_cast<int32_t>(butonlar.size()) - 1) {
    show(level_arrows, false);
    show(stage_arrows, false);
    arrows_active = false;
  } else {
    show(level_arrows, true);
    show(stage_arrows, true);
    arrows_active = true;
    if (butonlar[L]) place_on(level_arrows, &butonlar[L]->object());
  }

  // Stages must be unlocked in ascending order, since each call overwrites en_son_stage and moves
  // the stage arrow. With L = 9 the first two calls run, leaving en_son_stage at 2 and the arrow
  // on the third button.
  if (L >= 6) unlock_stage(1);
  if (L >= 9) {
    unlock_stage(2);
    if (arcade_menu) arcade_menu->interactable = true;
    show(arcade_uyari, false);
    if (gun_menu) {
      gun_menu->interactable = true;
      if (auto* raw = gun_menu->object().get_component<RawImage>()) raw->color = glm::vec4(1.0f);
    }
    show(gun_level_warning, false);
  }
  if (L >= 14) unlock_stage(3);

  if (max_kill) max_kill->text = "Maximum kills in a play: " + std::to_string(prefs.get(keys::max_kill, 0));
  if (max_wave) max_wave->text = "Highest wave reached: " + std::to_string(prefs.get(keys::max_wave, 0));
  levels_anim = animator_of(level_menuler);
  stages_anim = animator_of(stage_menu);
  if (L == scenes::last_story) show(game_finished_text, true);
}

// k counts from zero, so 1 means the second stage button. The button and lock lists are checked
// separately, so a short list skips only its own part, while en_son_stage is still updated.
void menu_yonetici::unlock_stage(int k) {
  en_son_stage = k;
  if (k < static_cast<int>(stage_butonlar.size()) && stage_butonlar[k]) {
    Button* b = stage_butonlar[k].get();
    b->interactable = true;
    if (auto* raw = b->object().get_component<RawImage>()) raw->color = glm::vec4(1.0f);
    place_on(stage_arrows, &b->object());
  }
  if (k < static_cast<int>(locks.size())) show(locks[k], false);
}

// Closes in one of two ways. With disable_menus set, panels are hidden at once, and the checks
// below then find them inactive and play nothing. Otherwise the panels still open get their
// "close" trigger and stay active, so the animation can be seen. The flag is cleared at the end,
// so a caller wanting the instant way must set it each time.
void menu_yonetici::kapat() {
  if (disable_menus) {
    show(ayarlar, false);
    if (menude) {
      show(level_menuler, false);
      show(stage_menu, false);
    }
  }
  if (menude) {
    if (stage_menu && stage_menu->active_self()) trigger(stages_anim, "close");
    if (level_menuler && level_menuler->active_self()) trigger(levels_anim, "close");
    if (ayarlar && ayarlar->active_self() && ayarlar_anim) trigger(ayarlar_anim, "close");
  }
  disable_menus = false;
}

void menu_yonetici::Ayarlar_menu_ac() {
  disable_menus = true;
  kapat();
  // Returns to the general page first, so a sub-page left open last time does not reappear.
  ayarlar_menusu_sifirla();
  show(ayarlar, true);
  show(genel_ayarlar, true);
  if (ayarlar_anim) trigger(ayarlar_anim, "open");
}

void menu_yonetici::stage_menu_ac() {
  disable_menus = true;
  kapat();
  show(stage_menu, true);
  trigger(stages_anim, "open");
  if (level_menuler)
    for (int32_t i = 0; i <= level_menu_sayisi; ++i)
      if (GameObject* c = level_menuler->child(static_cast<size_t>(i))) c->set_active(false);
}

void menu_yonetici::level_menu_ac(int32_t stage_id) {
  disable_menus = true;
  kapat();
  // stage_id counts from one and en_son_stage from zero, hence the + 1: with en_son_stage at 2,
  // the arrows show only for stage_id 3. arrows_active keeps them hidden once no next level is
  // left.
  show(level_arrows, arrows_active && stage_id == en_son_stage + 1);
  show(level_menuler, true);
  trigger(levels_anim, "open");
  if (!level_menuler) return;
  for (int32_t i = 0; i < level_menu_sayisi; ++i)
    if (GameObject* c = level_menuler->child(static_cast<size_t>(i))) c->set_active(false);
  // Child 0 is shown for whichever stage is chosen, next to the child whose index is stage_id.
  if (GameObject* c = level_menuler->child(0)) c->set_active(true);
  // A negative id would turn into a huge index in the cast to size_t.
  if (stage_id >= 0)
    if (GameObject* c = level_menuler->child(static_cast<size_t>(stage_id))) c->set_active(true);
}

// Leaves arrows_active alone, so level_menu_ac can bring the arrows back.
void menu_yonetici::arcade_menu_fix() { show(level_arrows, false); }

// The time scale belongs to the engine, not the scene, so a paused scale is reset before the next
// scene is requested.
void menu_yonetici::load(int32_t build_index) {
  engine().set_time_scale(1.0f);
  engine().scenes().request_load(build_index);
}

void menu_yonetici::secili_level_oyna(int32_t level_id) { load(level_id); }

// Plays the scene after the furthest one finished; with nothing stored that is scene 1, the
// tutorial.
void menu_yonetici::en_son_level_oyna() { load(engine().prefs().get(keys::en_son_level, 0) + 1); }

// Does nothing when no AppShell service is registered.
void menu_yonetici::oyunu_kapat() {
  if (AppShell* shell = engine().find_service<AppShell>()) shell->quit();
}

void menu_yonetici::open_link(const char* name) {
  if (AppShell* shell = engine().find_service<AppShell>()) shell->open_link(name);
}

// These pass the shell a link name; no address is held here.
void menu_yonetici::rate() { open_link("rate"); }
void menu_yonetici::open_play_Store() { open_link("developer_page"); }
void menu_yonetici::open_second_game() { open_link("second_game"); }
void menu_yonetici::open_youtube() { open_link("video_channel"); }

// Hides only the general page, not another open sub-page. ayarlar_menusu_sifirla undoes it by
// hiding the sub-pages and the back button.
void menu_yonetici::open_page(GameObject* page, Animator* anim) {
  show(genel_ayarlar, false);
  if (page) page->set_active(true);
  show(geri_button, true);
  if (anim) anim->set_trigger("open");
}

void menu_yonetici::kontrol_menu_ac() { open_page(kontrol_ayar.get(), kontrol_menu_anim.get()); }
void menu_yonetici::ses_menu_ac() { open_page(ses_ayar.get(), ses_menu_anim.get()); }
void menu_yonetici::open_graphics_menu() { open_page(graphics_settings.get(), graphics_settings_anim.get()); }

void menu_yonetici::ayarlar_menusu_sifirla() {
  show(geri_button, false);
  show(ses_ayar, false);
  show(kontrol_ayar, false);
  show(genel_ayarlar, true);
  show(graphics_settings, false);
}

void menu_yonetici::ses_ayarla() {
  PrefsStore& prefs = engine().prefs();
  // The slider value is rounded to a whole percent before storing, and the volume and label are
  // taken from the stored number so that all agree: 49.6 is saved as 50 and applied as 0.5.
  prefs.set(keys::ses_duzeyi, static_cast<int32_t>(std::lround(ses_slider->value)));
  ses_degeri = static_cast<float>(prefs.get(keys::ses_duzeyi, 0));
  engine().service<AudioSettings>().set_master_volume(ses_degeri / 100.0f);
  ses_txt->text = percent(prefs.get(keys::ses_duzeyi, 0));
}

void menu_yonetici::hassasiyet_ayarla() {
  PrefsStore& prefs = engine().prefs();
  // Rounded to a whole number, as the setting is stored as an integer: 24.6 is kept as 25.
  hassasiyet_degeri = static_cast<int32_t>(std::lround(hassasiyet_slider->value));
  prefs.set(keys::hassasiyet_duzeyi, hassasiyet_degeri);
  hassasiyet_txt->text = percent(prefs.get(keys::hassasiyet_duzeyi, 0));
}

// The slider counts in tenths, so 7 means a scale of 0.7; set_button_highlights multiplies by 10
// to go back.
void menu_yonetici::set_resolution() { engine().service<GraphicsSettings>().set_render_scale(resolution_slider->value / 10.0f); }

void menu_yonetici::set_fps_limit(int32_t fps_limit) {
  // Uses the same floor of 45 as set_main_menu. Larger values outside the four choices are
  // accepted, but no highlight moves for them.
  if (fps_limit <= 44) return;
  engine().service<FrameRate>().set_target_frame_rate(fps_limit);
  // Stored so that set_main_menu can apply it on the next visit to the menu.
  engine().prefs().set(keys::fps_limit, fps_limit);
  set_button_highlights();
}

void menu_yonetici::set_anti_aliasing(int32_t value) {
  // Every choice the graphics page offers applies, 4 samples included.
  if (value != 0 && value != 2 && value != 4) return;
  engine().service<GraphicsSettings>().set_msaa_samples(value);
  // Must follow the service call, because the highlight is placed from the value the service
  // reports.
  set_button_highlights();
}

// Shows what is in force instead of what was last pressed. A value matching no choice leaves its
// marker where it was, and the loops stop at the shorter of the choice table and the button list.
void menu_yonetici::set_button_highlights() {
  resolution_slider->set_value(engine().service<GraphicsSettings>().render_scale() * 10.0f);
  const int fps = engine().service<FrameRate>().target_frame_rate();
  for (size_t i = 0; i < std::size(kFpsChoices) && i < fps_buttons.size(); ++i)
    if (fps == kFpsChoices[i] && fps_buttons[i]) place_on(select_highlight_fps, fps_buttons[i].get());
  const int samples = engine().service<GraphicsSettings>().msaa_samples();
  for (size_t i = 0; i < std::size(kMsaaChoices) && i < msaa_buttons.size(); ++i)
    if (samples == kMsaaChoices[i] && msaa_buttons[i]) place_on(select_highlight_msaa, msaa_buttons[i].get());
}

}  // namespace ef
