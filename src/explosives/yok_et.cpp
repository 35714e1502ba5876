#include "explosives/yok_et.h"

#include "platform/core/engine.h"

namespace ef {

void yok_et::on_create() { start_sequence(destroy()); }

Sequence yok_et::destroy() {
  co_await wait(despawn_time);
  engine().destroy(&object());
}

void yok_et::bind(TypeBuilder<yok_et>& b) { b.tuned("despawn_time", &yok_et::despawn_time); }

}  // namespace ef
