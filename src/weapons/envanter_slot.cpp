#include "weapons/envanter_slot.h"

namespace ef {

void envanter_slot::bind(TypeBuilder<envanter_slot>& b) {
  // Slots may be pre-filled in the scene, so every field is scene data.
  b.tuned("slot_no", &envanter_slot::slot_no)
      .tuned("item_id", &envanter_slot::item_id)
      .tuned("bomba_id", &envanter_slot::bomba_id)
      .tuned("item_sayisi", &envanter_slot::item_sayisi)
      .tuned("slot_dolu", &envanter_slot::slot_dolu)
      .tuned("item_tipi", &envanter_slot::item_tipi);
}

}  // namespace ef
