#include "enemies/boss_kontrol.h"

namespace ef {

void boss_kontrol::bind(TypeBuilder<boss_kontrol>& b) {
  b.wired("can_bari", &boss_kontrol::can_bari).operation("can_update", &boss_kontrol::can_update);
}

// The image clamps, so a health below 0 shows an empty bar.
void boss_kontrol::can_update(float can) {
  if (can_bari) can_bari->set_fill_amount(can / kFullHealth);
}

}  // namespace ef
