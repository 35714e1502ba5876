#include "player/player_components.h"

#include "level/oyun_ici_kontrol.h"
#include "platform/core/type_registry.h"
#include "player/head_bobbing.h"
#include "player/karakter_kontrol.h"

namespace ef {

void register_player_components(TypeRegistry& r) {
  using K = karakter_kontrol;
  r.add<K>("karakter_kontrol")
      .field("fark", &K::fark)
      .field("yatay_kayma", &K::yatay_kayma)
      .field("dikey_kayma", &K::dikey_kayma)
      .field("hassasiyet", &K::hassasiyet)
      .field("max", &K::max)
      .field("min", &K::min)
      .field("vec", &K::vec)
      .field("velocity", &K::velocity)
      .field("horizontal", &K::horizontal)
      .field("vertical", &K::vertical)
      .field("hiz", &K::hiz)
      .field("kontrol", &K::kontrol)
      .field("m_layer", &K::m_layer)
      .field("itme_gucu", &K::itme_gucu)
      .field("gecerli_hiz", &K::gecerli_hiz)
      .field("kamera", &K::kamera)
      .field("yerde", &K::yerde)
      .field("solda", &K::solda)
      .field("ses", &K::ses)
      .field("durdurma_kontrol", &K::durdurma_kontrol)
      .field("can", &K::can)
      .field("hasar_alma_sayisi", &K::hasar_alma_sayisi)
      .field("bekleme", &K::bekleme)
      .field("renk", &K::renk)
      .field("siyah", &K::siyah)
      .field("hasar_menu", &K::hasar_menu)
      .field("geberme_menu", &K::geberme_menu)
      .field("reklam_arayuz", &K::reklam_arayuz)
      .field("reklam_info", &K::reklam_info)
      .field("can_bari", &K::can_bari)
      .field("can_alma_butonu", &K::can_alma_butonu)
      .field("full", &K::full)
      .field("geberme_sayisi", &K::geberme_sayisi)
      .field("yuklenemedi", &K::yuklenemedi)
      .field("hata", &K::hata)
      .field("reklam_cikti", &K::reklam_cikti)
      .field("died", &K::died)
      .field("respawn_protection", &K::respawn_protection)
      .field("protection_timer", &K::protection_timer)
      .field("hasar_sesi", &K::hasar_sesi)
      .property("dead", &K::dead)
      .operation("hassasiyet_ayarla", &K::hassasiyet_ayarla)
      .operation("apply_recoil", &K::apply_recoil)
      .operation("hasar_al", &K::hasar_al)
      .operation("can_doldur", &K::can_doldur)
      .operation("reklam_odul", &K::reklam_odul)
      .operation("respawn", &K::respawn)
      .operation("reklam_yuklenemedi", &K::reklam_yuklenemedi)
      .operation("max_reklam", &K::max_reklam)
      .operation("dewamke", &K::dewamke);

  using H = head_bobbing;
  r.add<H>("head_bobbing")
      .field("timer", &H::timer)
      .field("bobbingAmount", &H::bobbingAmount)
      .field("bobbingSpeed", &H::bobbingSpeed)
      .field("midpoint", &H::midpoint)
      .field("m_camera", &H::m_camera)
      .field("m_character_control", &H::m_character_control)
      .field("not_camera", &H::not_camera)
      .field("bobPosition", &H::bobPosition);
}

}  // namespace ef
