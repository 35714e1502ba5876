/*
 * Drives one pooled projectile from launch to impact. Each time the object is enabled it is
 * launched afresh along its own up axis, and a collision then chooses an effect, damage or a door
 * break by what was struck. Most impacts end by deactivating the object, which leaves it ready for
 * its next enable.
 */
#include "weapons/bullet.h"

#include "platform/core/engine.h"
#include "weapons/contact_rules.h"

namespace ef {

void bullet::on_enable() {
  if (shotgun_pellet) {
    // The pattern is the pellets' places in the shell, however far they flew last time.
    if (set_start_pos) {
      // The first enable records the pellet's local placement; later ones restore it before the
      // launch.
      start_pos = object().local_position();
      start_rot = object().local_rotation();
      set_start_pos = false;
    } else {
      object().set_local_position(start_pos);
      object().set_local_rotation(start_rot);
    }
  }
  if (!rb) rb = object().get_component<Rigidbody>();
  if (!rb) return;
  // VelocityChange adds to the present velocity, so what is left of the last flight is cleared
  // first.
  rb->set_velocity(glm::vec3(0.0f));
  rb->add_force(object().up() * static_cast<float>(velocity), ForceMode::VelocityChange);
}

void bullet::on_collision_enter(const CollisionInfo& c) {
  if (!c.object) return;
  GameObject& struck = *c.object;
  // Without contact points, the bullet's own position and the reverse of its launch axis stand in.
  const ContactPoint at = c.contacts.empty() ? ContactPoint{object().position(), -object().up(), 0} : c.contacts.front();
  const bool door = struck.tag() == contact::tags::door;
  const bool pass_through = struck.layer() == contact::kPassThroughLayer;
  if (contact::is_enemy(struck)) {
    // An enemy part on the no-damage layer gives no blood or hit, yet still stops the bullet.
    if (struck.layer() != contact::kNoDamageLayer) {
      contact::effect_at(engine(), blood, at);
      contact::zone_hit(struck, at, static_cast<float>(impact_force), object().layer() == contact::kNoLowHitLayer);
    }
  } else if (door) {
    contact::break_door(c, rb.get());
  } else if (!pass_through) {
    const GameObject* parent = struck.parent();
    const bool metal = (parent && parent->name().find("lamba") != std::string::npos) || struck.tag() == contact::tags::machine;
    contact::effect_at(engine(), metal ? metal_impact : concrete_impact, at);
  }
  // Back to the pool, unless it flies on through a door or a layer it passes.
  if (!door && !pass_through) object().set_active(false);
}

void bullet::bind(TypeBuilder<bullet>& b) {
  b.tuned("blood", &bullet::blood)
      .tuned("concrete_impact", &bullet::concrete_impact)
      .tuned("metal_impact", &bullet::metal_impact)
      .tuned("impact_force", &bullet::impact_force)
      .tuned("velocity", &bullet::velocity)
      .wired("rb", &bullet::rb, Need::Optional)
      .state("start_pos", &bullet::start_pos)
      .tuned("shotgun_pellet", &bullet::shotgun_pellet)
      .state("set_start_pos", &bullet::set_start_pos);
}

}  // namespace ef
