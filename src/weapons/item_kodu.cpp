/*
 * Exposes the item's ids, pack amount and type as tunable data under their field names.
 */
#include "weapons/item_kodu.h"

namespace ef {

void item_kodu::bind(TypeBuilder<item_kodu>& b) {
  b.tuned("item_id", &item_kodu::item_id)
      .tuned("bomba_id", &item_kodu::bomba_id)
      .tuned("paket_miktari", &item_kodu::paket_miktari)
      .tuned("item_tipi", &item_kodu::item_tipi);
}

}  // namespace ef
