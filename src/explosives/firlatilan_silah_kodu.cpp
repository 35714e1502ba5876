#include "explosives/firlatilan_silah_kodu.h"

#include "platform/core/game_object.h"

namespace ef {

void firlatilan_silah_kodu::on_create() {
  if (!rb) rb = object().get_component<Rigidbody>();
}

void firlatilan_silah_kodu::bind(TypeBuilder<firlatilan_silah_kodu>& b) {
  using F = firlatilan_silah_kodu;
  b.tuned("kan", &F::kan)
      .tuned("etki_kuvveti", &F::etki_kuvveti)
      .state("tehlikeli", &F::tehlikeli)
      .wired("rb", &F::rb, Need::Optional);
}

}  // namespace ef
