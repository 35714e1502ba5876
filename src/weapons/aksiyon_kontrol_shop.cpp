// The arcade shop: purchases into the hotbar by the pickup's slot rules, and the health refill,
// paid from the arcade controller's coins.
#include "arcade/CastleDefense.h"
#include "platform/core/engine.h"
#include "player/karakter_kontrol.h"
#include "weapons/aksiyon_kontrol.h"

namespace ef {

namespace {
constexpr int32_t kRefillPrice = 250;

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->set_active(on);
}
}  // namespace

void aksiyon_kontrol::para_ayarla() {
  if (CastleDefense* arcade = arcade_kontrol.get()) para = arcade->para();
}

void aksiyon_kontrol::fiyat_ayarla(int32_t gelen_fiyat) {
  fiyat = gelen_fiyat;
  para_ayarla();
}

void aksiyon_kontrol::paket_miktari_ayarla(int32_t paket_miktari) { alinan_paket_miktari = paket_miktari; }

void aksiyon_kontrol::item_tipi_ayarla(const std::string& item_tipi) { alinan_item_tipi = item_tipi; }

void aksiyon_kontrol::bomba_id_ayarla(int32_t gelen_id) { alinan_bomba_id = gelen_id; }

void aksiyon_kontrol::satin_al(int32_t hedef_id) {
  // The balance read by the last fiyat_ayarla decides; equal amounts buy.
  if (para < fiyat) {
    show(para_yok, true);
    return;
  }
  show(para_yok, false);
  auto pay = [this] {
    if (CastleDefense* arcade = arcade_kontrol.get()) arcade->para_azalt(fiyat);
  };
  // The pickup's walk: a matching stack below the limit wins, else the lowest empty slot.
  ilk_bos_slot_no = kNoSlot;
  const int32_t n = static_cast<int32_t>(hotbar_slotlar.size());
  for (int32_t i = 0; i < n; ++i) {
    envanter_slot* s = slot(i);
    if (!s) continue;
    if (s->slot_dolu && s->item_id == hedef_id && s->item_sayisi < alinan_paket_miktari) {
      s->item_sayisi += 1;
      slot_goster(i);
      if (ses) ses->play();
      pay();
      return;
    }
    if (!s->slot_dolu && i < ilk_bos_slot_no) ilk_bos_slot_no = i;
    if (i != n - 1) continue;
    if (ilk_bos_slot_no != kNoSlot) {
      const int32_t k = ilk_bos_slot_no;
      envanter_slot* e = slot(k);
      e->item_sayisi = 1;
      e->slot_dolu = true;
      e->item_id = hedef_id;
      e->item_tipi = alinan_item_tipi;
      e->bomba_id = alinan_bomba_id;
      slot_goster(k);
      envanter_slot* selected = slot(secili_hotbar);
      const int32_t choice = selected && selected->slot_dolu ? secili_hotbar : k;
      slot_sec(choice);
      nesne_kullan(choice);
      if (ses) ses->play();
      ilk_bos_slot_no = kNoSlot;
      pay();
      return;
    }
    // The shop is open only while the game is paused: the notice stays until play resumes.
    show(yer_yok, true);
  }
}

void aksiyon_kontrol::can_fulle() {
  para_ayarla();
  karakter_kontrol* player = kontrol.get();
  const bool full_health = player && player->can_bari && player->can_bari->fill_amount() == 1.0f;
  if (para < kRefillPrice || full_health || !player) {
    show(para_yok, true);
    return;
  }
  if (CastleDefense* arcade = arcade_kontrol.get()) arcade->para_azalt(kRefillPrice);
  show(para_yok, false);
  player->full = true;
  player->can_doldur();
}

void aksiyon_kontrol::bind_shop(TypeBuilder<aksiyon_kontrol>& b) {
  using A = aksiyon_kontrol;
  b.wired("arcade_kontrol", &A::arcade_kontrol, Need::Optional)  // the arcade scene only
      .wired("para_yok", &A::para_yok, Need::Optional)
      .state("fiyat", &A::fiyat)
      .state("para", &A::para)
      .state("alinan_paket_miktari", &A::alinan_paket_miktari)
      .state("alinan_item_tipi", &A::alinan_item_tipi)
      .state("alinan_bomba_id", &A::alinan_bomba_id)
      .operation("fiyat_ayarla", &A::fiyat_ayarla)
      .operation("paket_miktari_ayarla", &A::paket_miktari_ayarla)
      .operation("item_tipi_ayarla", &A::item_tipi_ayarla)
      .operation("bomba_id_ayarla", &A::bomba_id_ayarla)
      .operation("satin_al", &A::satin_al)
      .operation("can_fulle", &A::can_fulle);
}

}  // namespace ef
