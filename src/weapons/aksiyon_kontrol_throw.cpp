// The throwing half of aksiyon_kontrol: the held item leaves the hand from its throw point.
#include "explosives/firlatilan_silah_kodu.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/rigidbody.h"
#include "weapons/aksiyon_kontrol.h"

namespace ef {

namespace {
// Nothing hit within this distance means no throw, and the item stays in the slot.
constexpr float kThrowSight = 350.0f;
constexpr float kHandRecovery = 0.5f;

// Both overloads turn an index outside the list into null, so a bad item or bomb id ends in
// throw_held's log message rather than a bad read.
GameObject* entry(const std::vector<Ref<GameObject>>& list, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}
const TemplateRef* entry(const std::vector<TemplateRef>& list, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

void aksiyon_kontrol::throw_held() {
  envanter_slot* s = slot(secili_hotbar);
  if (!s || !s->slot_dolu || !hazir) return;
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  if (!kamera || !physics) return;
  // A throw needs something in the line of sight; the ray decides nothing else.
  if (!physics->raycast(kamera->position(), kamera->forward(), kThrowSight, kDefaultQueryMask)) return;

  const bool explosive = s->item_tipi == item_types::explosive;
  // Explosives choose their template by bomb id and other items by item id, but the throw point
  // always goes by item id.
  const TemplateRef* tmpl = explosive ? entry(bombalar, s->bomba_id) : entry(env_nesneler, s->item_id);
  GameObject* point = entry(firlatma_noktalari, s->item_id);
  if (!tmpl || !point) {
    engine().log().write("aksiyon_kontrol: no throw template or throw point for item " + std::to_string(s->item_id));
    return;
  }
  GameObject* copy = engine().instantiate(*tmpl, before_cover(point->position()), point->rotation());
  firlatilan = copy;
  if (copy) {
    if (s->item_tipi == item_types::melee)
      if (auto* w = copy->get_component<firlatilan_silah_kodu>()) w->tehlikeli = true;
    if (auto* rb = copy->get_component<Rigidbody>())
      rb->add_force(kamera->forward() * static_cast<float>(atma_kuvveti), ForceMode::Force);
    if (s->item_tipi == item_types::flare) {
      if (GameObject* flame = copy->child(0)) flame->set_active(true);
      // item_al accepts only the env_nesne tag, so a lit flare can't be picked up again.
      copy->set_tag("Untagged");
    }
  }

  if (s->item_sayisi == 1) {
    // Emptied before otomatik_degis runs, or that search could choose this same slot again. The
    // controls hidden below come back through nesne_kullan if another item is found.
    s->slot_dolu = false;
    s->item_sayisi = 0;
    slot_goster(secili_hotbar);
    if (isaret) isaret->set_active(false);
    if (saldiri_butonlari) saldiri_butonlari->set_active(false);
    if (crosshair) crosshair->set_active(false);
    otomatik_degis();
  } else {
    s->item_sayisi -= 1;
    slot_goster(secili_hotbar);
  }

  hazir = false;
  // Read again because otomatik_degis may have changed the selection and shown a new model. An
  // emptied slot keeps its item_id, so the thrown item's model is hidden as well.
  if (envanter_slot* now = slot(secili_hotbar))
    if (GameObject* held = entry(nesneler, now->item_id)) held->set_active(false);
  bekleme = kHandRecovery;
  start_sequence(hazirla());
}

Sequence aksiyon_kontrol::hazirla() {
  co_await wait(bekleme);
  // Looks at the slot selected now, after the wait, so a switch made meanwhile shows the right
  // item. A count of zero leaves the hand empty.
  if (envanter_slot* s = slot(secili_hotbar); s && s->item_sayisi != 0)
    if (GameObject* held = entry(nesneler, s->item_id)) held->set_active(true);
  hazir = true;
}

}  // namespace ef
