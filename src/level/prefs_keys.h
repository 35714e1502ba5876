#pragma once
// Every stored-settings key the game uses; spelled once, here. Each reader passes its own default.
namespace ef::keys {

inline constexpr const char* en_son_level = "en_son_level";        // furthest story scene finished in order
inline constexpr const char* last_gun_level = "last_gun_level";    // gun levels finished in order
inline constexpr const char* stage1_finished = "stage1_finished";
inline constexpr const char* stage2_finished = "stage2_finished";
inline constexpr const char* stage4_finished = "stage4_finished";
inline constexpr const char* ask_for_rate = "ask_for_rate";
inline constexpr const char* warning_shown = "warning_shown";
inline constexpr const char* fps_limit = "fps_limit";
inline constexpr const char* ses_duzeyi = "ses_duzeyi";            // master volume, percent
inline constexpr const char* hassasiyet_duzeyi = "hassasiyet_duzeyi";  // look sensitivity
inline constexpr const char* kazanma_sayisi = "kazanma_sayisi";    // wins since the last interstitial
inline constexpr const char* geberme_sayisi = "geberme_sayisi";    // deaths since the last interstitial
inline constexpr const char* yuklenemedi = "yuklenemedi";          // last interstitial failed to load
inline constexpr const char* max_kill = "max_kill";
inline constexpr const char* max_wave = "max_wave";

inline constexpr const char* all[] = {en_son_level,  last_gun_level,    stage1_finished, stage2_finished, stage4_finished,
                                      ask_for_rate,  warning_shown,     fps_limit,       ses_duzeyi,      hassasiyet_duzeyi,
                                      kazanma_sayisi, geberme_sayisi,   yuklenemedi,     max_kill,        max_wave};

}  // namespace ef::keys

namespace ef::scenes {
// Build indices the game logic relies on.
inline constexpr int main_menu = 0;
inline constexpr int tutorial = 1;
inline constexpr int last_story = 19;
inline constexpr int arcade = 20;
inline constexpr int first_gun_level = 21;
}  // namespace ef::scenes
