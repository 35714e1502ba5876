/*
 * Makes collider descriptions, places them in a physics world as static, dynamic or kinematic
 * objects, and advances that world by a number of seconds. The shape helpers only fill in a
 * description; nothing exists in the world until one of the add helpers receives it.
 */
#pragma once
// Small builders shared by the physics tests.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_world.h"

namespace ef::phys::test {

inline constexpr float kDt = PhysicsWorld::kDefaultTimeStep;

inline ColliderDef box(glm::vec3 size, std::uint32_t layer = 0)
{
    ColliderDef d;
    d.shape = ShapeType::Box;
    d.size = size;
    d.layer = layer;
    return d;
}

inline ColliderDef sphere(float radius, std::uint32_t layer = 0)
{
    ColliderDef d;
    d.shape = ShapeType::Sphere;
    d.radius = radius;
    d.layer = layer;
    return d;
}

// Works on its own copy, so the description passed in stays solid and can be used again.
inline ColliderDef trigger(ColliderDef d)
{
    d.is_trigger = true;
    return d;
}

// Static body-less box whose top face is at `top`.
inline ColliderId add_static_box(PhysicsWorld& w, glm::vec3 center, glm::vec3 size,
                                 glm::quat rotation = glm::quat(1, 0, 0, 0))
{
    return w.add_collider({}, box(size), center, rotation);
}

inline ColliderId add_floor(PhysicsWorld& w, float top = 0.0f)
{
    // The slab is 1 thick, so its centre lies half a unit below the surface: top = 0 fills y from
    // -1 to 0.
    return add_static_box(w, {0.0f, top - 0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
}

inline BodyId add_dynamic(PhysicsWorld& w, glm::vec3 position, const ColliderDef& shape, bool gravity = true)
{
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = position;
    def.use_gravity = gravity;
    const BodyId id = w.create_body(def);
    w.add_collider(id, shape);
    return id;
}

inline BodyId add_kinematic(PhysicsWorld& w, glm::vec3 position, const ColliderDef& shape, std::uint64_t group = 0)
{
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.position = position;
    def.group = group;
    const BodyId id = w.create_body(def);
    w.add_collider(id, shape);
    return id;
}

// Adding 0.5 rounds to the nearest whole step, so a quotient of 29.999 still gives 30 steps.
// Events of the steps in between are not looked at here; tests that count events step the world
// themselves.
inline void run(PhysicsWorld& w, float seconds)
{
    const int steps = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < steps; ++i) w.step(kDt);
}

}  // namespace ef::phys::test
