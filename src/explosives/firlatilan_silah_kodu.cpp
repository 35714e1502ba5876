/*
 * Sorts each collision of the thrown weapon into an enemy, a shield or a door. The flag tehlikeli
 * carries over between contacts: an enemy is hurt only while it is true, and both that hit and a
 * shield clear it.
 */
#include "explosives/firlatilan_silah_kodu.h"

#include "platform/core/engine.h"
#include "weapons/contact_rules.h"

namespace ef {

void firlatilan_silah_kodu::on_create() {
  if (!rb) rb = object().get_component<Rigidbody>();
}

void firlatilan_silah_kodu::on_collision_enter(const CollisionInfo& c) {
  if (!c.object) return;
  GameObject& struck = *c.object;
  // Without a body the speed counts as 0, which passes neither threshold.
  const float speed = rb ? rb->speed() : 0.0f;
  if (contact::is_enemy(struck)) {
    if (struck.layer() == contact::kNoDamageLayer) {
      if (struck.tag() == contact::tags::shield) tehlikeli = false;
      return;
    }
    // A speed of exactly 2.0 is still too slow, and the negated comparison turns away NaN as well.
    if (!tehlikeli || !(speed > kHurtSpeed)) return;
    // With no contact points, the struck object's position and an upward normal stand in.
    const ContactPoint at = c.contacts.empty() ? ContactPoint{struck.position(), {0, 1, 0}, 0} : c.contacts.front();
    contact::effect_at(engine(), kan, at);
    tehlikeli = false;
    contact::zone_hit(struck, at, static_cast<float>(etki_kuvveti), object().layer() == contact::kNoLowHitLayer);
    if (rb) rb->set_velocity(glm::vec3(0.0f));
    return;
  }
  if (struck.tag() == contact::tags::door && object().tag() != contact::tags::untagged && speed > kDoorSpeed)
    contact::break_door(c, rb.get());
}

void firlatilan_silah_kodu::bind(TypeBuilder<firlatilan_silah_kodu>& b) {
  using F = firlatilan_silah_kodu;
  b.tuned("kan", &F::kan)
      .tuned("etki_kuvveti", &F::etki_kuvveti)
      .state("tehlikeli", &F::tehlikeli)
      .wired("rb", &F::rb, Need::Optional);
}

}  // namespace ef
