/*
 * Lets a burning torch act on what it strikes, with the active state of child 0 as its only record
 * of burning. Striking an enemy hides that flame, so later contacts return at the first check,
 * while a door leaves it alight.
 */
#include "explosives/mesale_kodu.h"

#include "platform/core/mesh_renderer.h"
#include "platform/core/game_object.h"
#include "platform/scene_physics/rigidbody.h"
#include "weapons/contact_rules.h"

namespace ef {

namespace {
void recolour(GameObject& o, GameObject* flame, glm::vec4 colour) {
  // Stops at the flame and so leaves everything below it in its own colour too.
  if (&o == flame) return;
  for (auto& c : o.components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) r->color = colour;
  for (GameObject* ch : o.children()) recolour(*ch, flame, colour);
}
}  // namespace

bool mesale_kodu::burning() const {
  GameObject* flame = object().child(0);
  return flame && flame->active_self();
}

void mesale_kodu::char_look() { recolour(object(), object().child(0), yanmis_mesale); }

void mesale_kodu::on_collision_enter(const CollisionInfo& c) {
  if (!burning() || !c.object) return;
  GameObject& struck = *c.object;
  auto* own = object().get_component<Rigidbody>();
  if (contact::is_enemy(struck)) {
    contact::burn(struck);
    const glm::vec3 n = c.contacts.empty() ? glm::vec3(0.0f) : c.contacts.front().normal;
    // With the default 200 and a normal of (0, 0, 1) the force is (0, 0, -200); without contact
    // points n is zero and so is the push.
    if (auto* rb = struck.get_component<Rigidbody>()) rb->add_force(-n * static_cast<float>(etki_kuvveti), ForceMode::Force);
    object().child(0)->set_active(false);
    char_look();
    if (own) own->set_velocity(glm::vec3(0.0f));
    object().set_tag(contact::tags::untagged);
    start_sequence(sondur());
  } else if (struck.tag() == contact::tags::door) {
    contact::break_door(c, own);
  }
}

// Runs after an enemy hit has already put the flame out, so it changes something only if the flame
// or the colour was altered during the wait.
Sequence mesale_kodu::sondur() {
  co_await wait(kOutAfter);
  if (GameObject* flame = object().child(0)) flame->set_active(false);
  char_look();
}

void mesale_kodu::bind(TypeBuilder<mesale_kodu>& b) {
  b.tuned("yanmis_mesale", &mesale_kodu::yanmis_mesale)
      .tuned("etki_kuvveti", &mesale_kodu::etki_kuvveti)
      .property("burning", &mesale_kodu::burning);
}

}  // namespace ef
