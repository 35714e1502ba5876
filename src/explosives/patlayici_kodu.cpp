/*
 * Starts the fuse on creation and leaves the blast itself to run_blast. Collisions do not shorten
 * the wait; they matter only for doors.
 */
#include "explosives/patlayici_kodu.h"

#include "explosives/blast.h"
#include "platform/core/game_object.h"
#include "platform/scene_physics/rigidbody.h"
#include "weapons/contact_rules.h"

namespace ef {

void patlayici_kodu::on_create() {
  ses = object().get_component<AudioSource>();
  start_sequence(Patla());
}

Sequence patlayici_kodu::Patla() {
  co_await wait(kFuse);
  // A layer of -1 converts to 0xFFFFFFFF, a mask with every bit set.
  run_blast(*this, {menzil, etki_kuvveti, static_cast<uint32_t>(layer)}, ses.get(), hits_);
}

void patlayici_kodu::on_collision_enter(const CollisionInfo& c) {
  if (c.object && c.object->tag() == contact::tags::door) contact::break_door(c, object().get_component<Rigidbody>());
}

void patlayici_kodu::bind(TypeBuilder<patlayici_kodu>& b) {
  using P = patlayici_kodu;
  b.tuned("menzil", &P::menzil).tuned("etki_kuvveti", &P::etki_kuvveti).state("ses", &P::ses).tuned("layer", &P::layer);
}

}  // namespace ef
