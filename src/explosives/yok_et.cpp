#include "explosives/yok_et.h"

#include "platform/core/engine.h"

namespace ef {

void yok_et::on_create() {
  if (!havuzda) start_sequence(destroy());
}

void yok_et::on_enable() {
  if (havuzda) start_sequence(destroy());
}

Sequence yok_et::destroy() {
  co_await wait(despawn_time);
  // A pooled copy goes back to its pool, hidden, for the next effect to take.
  if (havuzda) object().set_active(false);
  else engine().destroy(&object());
}

void yok_et::bind(TypeBuilder<yok_et>& b) {
  b.tuned("despawn_time", &yok_et::despawn_time).state("havuzda", &yok_et::havuzda);
}

}  // namespace ef
