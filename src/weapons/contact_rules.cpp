/*
 * Turns contacts into damage, effects and broken doors. Enemy hits go to the component on the
 * struck object's root, while the tag that picks the hit routine is read from the struck part
 * itself. Breaking a door switches off the panel's collider, runs the swap on the root and then
 * gives the projectile its speed back.
 */
#include "weapons/contact_rules.h"

#include <glm/gtc/quaternion.hpp>

#include "enemies/rakip_kodu.h"
#include "explosives/efekt_havuzu.h"
#include "level/kapi_kontrol.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef::contact {

namespace {

rakip_kodu* enemy_of(GameObject& struck) { return struck.root().get_component<rakip_kodu>(); }

// The rotation that takes +Y onto the normal. A near-zero normal has no direction and would divide
// by zero, so it gives the identity.
glm::quat up_along(glm::vec3 normal) {
  const float len = glm::length(normal);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  return glm::quat(glm::vec3(0, 1, 0), normal / len);
}

}  // namespace

bool is_enemy(GameObject& struck) { return struck.root().tag() == tags::enemy; }

void critical_hit(GameObject& struck) {
  if (rakip_kodu* e = enemy_of(struck)) e->kritik_vurulma();
}

void burn(GameObject& struck) {
  if (rakip_kodu* e = enemy_of(struck)) e->yan();
}

// Just the critical zone receives the push, and only if the struck part has a Rigidbody of its
// own. An unlisted tag does nothing, nor does "low" when the flag is set.
void zone_hit(GameObject& struck, const ContactPoint& at, float push, bool projectile_on_no_low_layer) {
  rakip_kodu* e = enemy_of(struck);
  if (!e) return;
  const std::string& tag = struck.tag();
  if (tag == tags::critical) {
    e->kritik_vurulma();
    if (auto* rb = struck.get_component<Rigidbody>()) rb->add_force(-at.normal * push, ForceMode::Force);
  } else if (tag == tags::arm) {
    e->koldan_vurulma();
  } else if (tag == tags::leg) {
    e->bacaktan_vurulma();
  } else if (tag == tags::low && !projectile_on_no_low_layer) {
    e->low_vurulma();
  }
}

GameObject* spawn_effect(Engine& engine, const TemplateRef& effect, glm::vec3 position, glm::quat rotation) {
  if (effect.empty()) return nullptr;
  // A missing pool and a pool that returns null both fall through to a fresh copy.
  if (auto* pool = engine.find_component<efekt_havuzu>())
    if (GameObject* copy = pool->al(effect, position, rotation)) return copy;
  return engine.instantiate(effect, position, rotation);
}

GameObject* effect_at(Engine& engine, const TemplateRef& effect, const ContactPoint& at) {
  return spawn_effect(engine, effect, at.point, up_along(at.normal));
}

// The broken door must be the root's second child. Missing pieces and pieces without a Rigidbody
// are skipped.
void open_door(GameObject& root, glm::vec3 normal) {
  if (auto* door = root.get_component<kapi_kontrol>()) door->yok_et();
  GameObject* broken = root.child(1);
  if (!broken) return;
  for (int i = 0; i < kDoorPieces; ++i)
    if (GameObject* piece = broken->child(static_cast<size_t>(i)))
      if (auto* rb = piece->get_component<Rigidbody>()) rb->add_force(normal * -kDoorPush, ForceMode::Force);
}

void break_door(const CollisionInfo& c, Rigidbody* projectile) {
  GameObject* panel = c.object;
  if (!panel) return;
  if (auto* box = panel->get_component<BoxCollider>()) box->set_enabled(false);
  const ContactPoint at = c.contacts.empty() ? ContactPoint{} : c.contacts.front();
  open_door(panel->root(), at.normal);
  // Through the opening, as it came, instead of bouncing off. Our contacts give the receiver's
  // velocity minus the other's, which for a door at rest is the velocity before the contact.
  if (projectile) projectile->set_velocity(c.relative_velocity);
}

}  // namespace ef::contact
