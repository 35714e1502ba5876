#include "level/level_components.h"

#include "level/Bitirme_gecidi.h"
#include "level/dusman_trigger.h"
#include "level/kapi_kontrol.h"
#include "level/lav_collider.h"
#include "level/lav_trigger.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_level_components(TypeRegistry& r) {
  using O = oyun_ici_kontrol;
  r.add<O>("oyun_ici_kontrol")
      .field("duraklama_menu", &O::duraklama_menu)
      .field("oyun_bitti_menu", &O::oyun_bitti_menu)
      .field("attack_butonlari", &O::attack_butonlari)
      .field("son_trigger", &O::son_trigger)
      .field("instruction", &O::instruction)
      .field("tutorial_ui", &O::tutorial_ui)
      .field("kapatilacak_ui", &O::kapatilacak_ui)
      .field("to_enable", &O::to_enable)
      .field("enemy_count", &O::enemy_count)
      .field("ayarlar_anim", &O::ayarlar_anim)
      .field("dusman_sayac", &O::dusman_sayac)
      .field("hit_text", &O::hit_text)
      .field("arcade_kontrol", &O::arcade_kontrol)
      .field("toplam_death", &O::toplam_death)
      .field("kazanma_sayisi", &O::kazanma_sayisi)
      .field("kapatildi", &O::kapatildi)
      .field("bolum_bitti", &O::bolum_bitti)
      .field("trigger_level", &O::trigger_level)
      .field("previous_time", &O::previous_time)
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
  r.bind<Bitirme_gecidi>("Bitirme_gecidi");
  r.bind<dusman_trigger>("dusman_trigger");
  r.bind<kapi_kontrol>("kapi_kontrol");
  r.bind<lav_trigger>("lav_trigger");
  r.bind<lav_collider>("lav_collider");
}

}  // namespace ef
