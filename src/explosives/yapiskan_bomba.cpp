/*
 * Sorts the first contact into a door, an enemy or anything else, and records the case in kapi and
 * dusman for Patla to read once its wait is over. The contact point and the struck door or enemy
 * are kept in fields for the same reason. Later contacts return at once because yapisti is set,
 * and in every case Patla ends by destroying the bomb.
 */
#include "explosives/yapiskan_bomba.h"

#include "enemies/rakip_kodu.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/box_collider.h"
#include "weapons/contact_rules.h"

namespace ef {

FixedJoint* yapiskan_bomba::stick_to(const CollisionInfo& c) {
  auto* j = engine().add_component<FixedJoint>(object(), "FixedJoint");
  if (!j) return nullptr;
  // The joint is made when enabled: connect it first. No body there holds the bomb in the world.
  j->set_enabled(false);
  j->connected_body = c.collider ? c.collider->object().get_component<Rigidbody>() : nullptr;
  j->set_enabled(true);
  return j;
}

void yapiskan_bomba::on_collision_enter(const CollisionInfo& c) {
  if (yapisti || !c.object) return;
  yapisti = true;
  GameObject& struck = *c.object;
  // With no contact points, the bomb's own position and an upward normal stand in.
  const ContactPoint first = c.contacts.empty() ? ContactPoint{object().position(), {0, 1, 0}, 0} : c.contacts.front();
  auto* own_box = object().get_component<BoxCollider>();
  if (struck.tag() == contact::tags::door) {
    contact = first;
    joint = stick_to(c);
    if (own_box) own_box->set_enabled(false);
    if (auto* panel = struck.get_component<BoxCollider>()) panel->set_enabled(false);
    // The struck object is the tagged panel; open_door is later given the root above it.
    kapi_t = &struck.root();
    start_sequence(Patla());
    // Setting this after the sequence has started is early enough, since Patla reads it only after
    // the wait. The same holds for the enemy fields below.
    kapi = true;
    return;
  }
  if (!contact::is_enemy(struck)) {
    if (auto* rb = object().get_component<Rigidbody>()) rb->set_freeze_all(true);
    start_sequence(Patla());
    return;
  }
  // The result is not stored in joint, so Patla does not remove it and the bomb stays on the enemy
  // until it goes off.
  stick_to(c);
  if (own_box) own_box->set_enabled(false);
  enemy_rb = struck.get_component<Rigidbody>();
  start_sequence(Patla());
  rakip = struck.root().get_component<rakip_kodu>();
  dusman = true;
  contact = first;
}

Sequence yapiskan_bomba::Patla() {
  // On a door the bomb lets go at once and falls while it waits.
  if (joint) engine().destroy_component(joint.get());
  co_await wait(kDelay);
  if (dusman) {
    // The enemy can be destroyed during the wait, so each reference is tested again before use.
    if (rakip) rakip->kritik_vurulma();
    if (enemy_rb) enemy_rb->add_force(-contact.normal * etki_kuvveti, ForceMode::Force);
    contact::spawn_effect(engine(), efekt, contact.point, glm::quat(1, 0, 0, 0));
  }
  if (kapi) {
    if (kapi_t) contact::open_door(*kapi_t, contact.normal);
    contact::spawn_effect(engine(), efekt, contact.point, glm::quat(1, 0, 0, 0));
  } else {
    contact::spawn_effect(engine(), efekt, object().position(), glm::quat(1, 0, 0, 0));
  }
  engine().destroy(&object());
}

void yapiskan_bomba::bind(TypeBuilder<yapiskan_bomba>& b) {
  using Y = yapiskan_bomba;
  b.tuned("efekt", &Y::efekt)
      .tuned("etki_kuvveti", &Y::etki_kuvveti)
      .state("rakip", &Y::rakip)
      .state("kapi_t", &Y::kapi_t)
      .state("kapi", &Y::kapi)
      .state("dusman", &Y::dusman)
      .state("yapisti", &Y::yapisti)
      .state("enemy_rb", &Y::enemy_rb)
      .state("joint", &Y::joint);
}

}  // namespace ef
