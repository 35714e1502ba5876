#pragma once
// The arcade: endless waves bought from a growing difficulty budget, kills and coins, the
// records, breaks between waves, pause and resume around the shop, and the rewind of a failed
// wave after a revive.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace ef {

template <class C>
class TypeBuilder;
class envanter_slot;
class rakip_kodu;

class CastleDefense : public Component {
 public:
  std::vector<Ref<GameObject>> spawnlar;  // the last entry is never used
  std::vector<TemplateRef> rakipler;
  std::vector<Ref<GameObject>> kapatilacak_ui;
  std::vector<int32_t> zorluklar;  // types 0 and 1 are the fillers
  int32_t gereken_zorluk = 1;
  int32_t spawn_no = 0;
  int32_t spawn_turu = 0;
  int32_t gecerli_zorluk = 0;
  int32_t oldurme = 0;
  int32_t wave_no = 0;
  int32_t dusman_sayisi = 0;
  int32_t coins = 40;
  int32_t onceki_zorluk = 0;
  int32_t hata = 0;
  int32_t onceki_kill = 0;
  int32_t izlenme = 0;
  Ref<rakip_kodu> hedef_kod;  // the enemy spawned last
  Ref<GameObject> oyuncu;
  Ref<GameObject> silah_menu;
  Ref<GameObject> attack_butonlari;
  Ref<GameObject> hasar_text;
  Ref<GameObject> yer_yok;
  Ref<GameObject> para_yok;
  Ref<GameObject> mola_butonlari;
  Ref<GameObject> reklam_arayuz;
  Ref<GameObject> reklam_info;
  bool kapatildi = false;
  bool enable_control_buttons = false;
  Ref<Text> kill_sayisi_txt;
  Ref<Text> wave_txt;
  Ref<Text> coin_sayac;
  std::vector<Ref<envanter_slot>> hotbar_slotlar;  // the hotbar; nothing here reads it

  // Enemies of one wave that share a spawn point stand this far apart, so the crowd can part
  // them instead of stacking them into one body.
  float yayilma = 0.9f;

  static void bind(TypeBuilder<CastleDefense>& b);

  void start() override;

  void spawn_kontrol();
  void silah_al();
  void oyun_durdur();
  void oyun_devam_ettir();
  void kill_arttir();
  int32_t para() const { return coins; }
  void para_azalt(int32_t fiyat);
  void respawn(int32_t sfr);
  void reklam_yuklenemedi();
  void max_reklam();

  // Budget of the wave after one started with `budget`.
  static int32_t next_budget(int32_t budget);
  // Every enemy body goes at the end of the frame, and with them the room the engine and the
  // physics world kept for the crowd: what a long play holds does not follow its largest wave.
  void clear_enemies();
  // While the arcade is paused (the shop is open) the attack controls stay hidden, so nothing is
  // thrown behind the shop: a held item that asks to show them (`shown`) or hide them decides
  // what play brings back instead. Returns false when not paused (the caller shows them itself).
  bool attack_controls_asked(bool shown);

 private:
  void spawn();
  void sifirla();
  void save();
  void refresh_labels();
  glm::vec3 spread_offset(int placed) const;

  std::vector<int> placed_at_point_;  // enemies of the wave being built, per spawn point
  bool paused_ = false;               // by oyun_durdur, until oyun_devam_ettir
  bool wave_to_undo_ = false;         // a wave was started and no revive has undone it yet
};

}  // namespace ef
