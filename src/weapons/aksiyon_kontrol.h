#pragma once
// The player's hands: the hotbar with tap pickup and slot selection, the level's firearm with
// its bullet and casing pools, magazine, reserve and reload, and throwing the held item.
// The attack control calls `firlat`: it fires when the level has a gun, else it throws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/audio_source.h"
#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_state.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "weapons/envanter_slot.h"
#include "weapons/item_kodu.h"

namespace ef {

class CastleDefense;
class karakter_kontrol;
class oyun_ici_kontrol;

class aksiyon_kontrol : public Component {
 public:
  static constexpr int32_t kNoSlot = 999;
  static constexpr int32_t kPoolSize = 10;

  // Hotbar, set in the scene.
  std::vector<Ref<GameObject>> hotbar_slot_transformlar;
  std::vector<std::string> item_ikonlari;
  std::string bos_ikon;
  int32_t nesne_sayisi = 0;
  Ref<GameObject> isaret;
  Ref<GameObject> saldiri_butonlari;
  Ref<GameObject> crosshair;
  Ref<GameObject> item_uzak;
  Ref<GameObject> yer_yok;

  // Hotbar, built when the level starts.
  Ref<GameObject> kamera;
  Ref<GameObject> nesne_parent;
  Ref<GameObject> firlatma_parent;
  std::vector<Ref<GameObject>> nesneler;
  std::vector<Ref<GameObject>> firlatma_noktalari;
  std::vector<Ref<envanter_slot>> hotbar_slotlar;
  std::vector<Ref<Image>> hotbar_sembolleri;
  std::vector<Ref<Text>> hotbar_textler;
  Ref<AudioSource> ses;
  Ref<oyun_ici_kontrol> yonetici;

  // Hotbar, run time.
  int32_t secili_hotbar = 0;
  Touch dokunma;
  Ref<GameObject> hedef_obje;
  Ref<item_kodu> hedef_kod;
  int32_t ilk_bos_slot_no = kNoSlot;

  // Gun: per-gun tables indexed by selected_gun_id, set in the scene.
  bool gun = false;
  int32_t selected_gun_id = 0;
  std::vector<bool> autos;
  std::vector<float> gun_delays;
  std::vector<float> eject_times;
  std::vector<float> reload_times;
  std::vector<float> recoils;
  std::vector<int32_t> ammos;
  std::vector<int32_t> mag_capacities;
  std::vector<int32_t> mag_ammos;
  std::vector<Ref<GameObject>> gun_muzzles;
  std::vector<Ref<GameObject>> casing_points;
  std::vector<TemplateRef> bullet_objects;
  std::vector<TemplateRef> casing_objects;
  std::vector<Ref<Animator>> gun_anims;
  std::vector<Ref<AudioSource>> gun_sounds;
  Ref<Text> ammo_text;
  Ref<GameObject> bullet_counter;
  Ref<GameObject> reloading_txt;
  Ref<GameObject> no_ammo_txt;
  Ref<karakter_kontrol> kontrol;

  // Gun, run time.
  std::vector<Ref<GameObject>> bullets;
  std::vector<Ref<GameObject>> casings;
  int32_t a = 0;
  int32_t b = 0;
  bool ready_to_shoot = true;
  bool reloading = false;

  // Throwing.
  std::vector<TemplateRef> env_nesneler;
  std::vector<TemplateRef> bombalar;
  int32_t atma_kuvveti = 800;
  bool hazir = true;
  float bekleme = 0.5f;
  Ref<GameObject> firlatilan;

  // Arcade shop (aksiyon_kontrol_shop.cpp): the pending purchase, set by the item buttons.
  Ref<CastleDefense> arcade_kontrol;
  Ref<GameObject> para_yok;
  int32_t fiyat = 0;
  int32_t para = 0;  // the arcade's coin balance as last read
  int32_t alinan_paket_miktari = 0;
  std::string alinan_item_tipi;
  int32_t alinan_bomba_id = 0;

  void start() override;
  void update() override;

  // Hotbar.
  void item_al();
  void slot_sec(int32_t slot_no);
  void nesne_kullan(int32_t hotbar_no);
  void otomatik_degis();
  void isaret_kapa();
  // The slot record at i, or nullptr outside the hotbar.
  envanter_slot* slot(int32_t i) const;
  // Writes slot i's icon and count text from its record.
  void slot_goster(int32_t i);

  // Attack: fires with a gun, else throws the held item.
  void firlat();
  void start_reload();
  void menu_bug_fix();

  // The counter text, magazine then reserve: "7/21".
  std::string counter_text() const;

  // Arcade shop: each item button sets the price, stack limit, type and bomb id, then buys.
  void fiyat_ayarla(int32_t gelen_fiyat);
  void paket_miktari_ayarla(int32_t paket_miktari);
  void item_tipi_ayarla(const std::string& item_tipi);
  void bomba_id_ayarla(int32_t gelen_id);
  void satin_al(int32_t hedef_id);
  void can_fulle();

  static void bind(TypeBuilder<aksiyon_kontrol>& b);
  static void bind_shop(TypeBuilder<aksiyon_kontrol>& b);

 private:
  void para_ayarla();
  void build_hotbar();
  void build_pools();
  bool gun_tables_ok() const;
  void place_or_stack();
  void move_marker(int32_t slot_no);
  void shoot();
  void throw_held();
  // `held`, a point carried ahead of the eye (muzzle, throw point), or, when a wall or a door
  // stands between the eye and it, a point just in front of that surface.
  glm::vec3 before_cover(glm::vec3 held);
  void write_counter();
  Sequence item_uzak_kapat();
  Sequence yer_uyarisi_kapat();
  Sequence set_gun_ready();
  Sequence reload();
  Sequence hazirla();

  bool gun_ok_ = false;  // the per-gun tables hold the level's gun
};

}  // namespace ef
