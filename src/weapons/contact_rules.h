#pragma once
// What every projectile does on contact, shared by bullets, thrown weapons, bombs and torches:
// which object was struck, hit zones by tag, effects at the contact, and breaking a door open.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/binding.h"
#include "platform/core/physics_types.h"

namespace ef {

class Component;
class Engine;
class GameObject;
class Rigidbody;

namespace contact {

namespace tags {
inline constexpr const char* enemy = "rakip";
inline constexpr const char* critical = "kritik_bolge";
inline constexpr const char* leg = "bacak";
inline constexpr const char* arm = "kol";
inline constexpr const char* low = "low";
inline constexpr const char* shield = "shield";
inline constexpr const char* door = "kapi";
inline constexpr const char* machine = "machine";
inline constexpr const char* untagged = "Untagged";
}  // namespace tags

inline constexpr int kNoDamageLayer = 2;     // enemy colliders here take no projectile damage
inline constexpr int kNoLowHitLayer = 8;     // a projectile here scores no "low" hits
inline constexpr int kPassThroughLayer = 9;  // a bullet leaves no effect here and flies on
inline constexpr int kDoorPieces = 25;
inline constexpr float kDoorPush = 300.0f;

// The struck object's root is an enemy or a corpse.
bool is_enemy(GameObject& struck);

// Hit routines on the enemy that owns the struck object.
void critical_hit(GameObject& struck);
void burn(GameObject& struck);
// Damage by the struck object's tag; a critical zone is also pushed by `push` into the surface.
void zone_hit(GameObject& struck, const ContactPoint& at, float push, bool projectile_on_no_low_layer);

// An effect shown at a pose: a copy from the level's effect pool when it keeps that template,
// else a fresh copy of it.
GameObject* spawn_effect(Engine& engine, const TemplateRef& effect, glm::vec3 position, glm::quat rotation);
// An effect at the contact point, its up axis along the contact normal.
GameObject* effect_at(Engine& engine, const TemplateRef& effect, const ContactPoint& at);

// Breaks the door whose panel was struck: hides the panel's collider, swaps in the broken door,
// wakes its enemies, throws its pieces away from the projectile and lets the projectile fly on.
void break_door(const CollisionInfo& c, Rigidbody* projectile);
// The door swap and the push of its pieces, for the door's root.
void open_door(GameObject& door_root, glm::vec3 normal);

}  // namespace contact
}  // namespace ef
