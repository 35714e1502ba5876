#include "level/kapi_kontrol.h"

#include "enemies/rakip_kodu.h"
#include "platform/core/game_object.h"

namespace ef {

void kapi_kontrol::bind(TypeBuilder<kapi_kontrol>& b) {
  b.wired("tetiklenecek_dusmanlar", &kapi_kontrol::tetiklenecek_dusmanlar, Need::Optional)
      .operation("yok_et", &kapi_kontrol::yok_et);
}

// Not guarded: breaking a broken door repeats the same steps.
void kapi_kontrol::yok_et() {
  if (GameObject* intact = object().child(0)) intact->set_active(false);
  if (GameObject* broken = object().child(1)) broken->set_active(true);
  for (auto& e : tetiklenecek_dusmanlar)
    if (e) e->tetikle();
}

}  // namespace ef
