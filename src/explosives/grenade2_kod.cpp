#include "explosives/grenade2_kod.h"

#include "explosives/blast.h"
#include "platform/core/game_object.h"
#include "platform/scene_physics/collider.h"

namespace ef {

void grenade2_kod::on_create() { ses = object().get_component<AudioSource>(); }

void grenade2_kod::on_collision_enter(const CollisionInfo& c) {
  // No record of having gone off: every such contact is a blast (the template decides what is left to touch).
  if (c.object && c.object->tag() != "Player") Patla();
}

void grenade2_kod::on_trigger_enter(const TriggerInfo& t) {
  if (t.other && t.other->object().name() == "lav") Patla();
}

void grenade2_kod::Patla() { run_blast(*this, {menzil, etki_kuvveti, static_cast<uint32_t>(layer)}, ses.get(), hits_); }

void grenade2_kod::bind(TypeBuilder<grenade2_kod>& b) {
  using G = grenade2_kod;
  b.tuned("menzil", &G::menzil)
      .tuned("etki_kuvveti", &G::etki_kuvveti)
      .state("ses", &G::ses)
      .tuned("layer", &G::layer)
      .operation("Patla", &G::Patla);
}

}  // namespace ef
