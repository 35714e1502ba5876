/*
 * Declares the mover that carries one capsule through the world: move() is the entry point, and
 * the private steps pass positions by value or reference until it writes the final one to the
 * body.
 */
#pragma once
// Internal: collide-and-slide for one character capsule, on convex sweeps.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_results.h"
#include "platform/physics/world_records.h"

namespace ef::phys {

class WorldState;
class SceneQueries;

class CharacterMover {
public:
    // `character` and `capsule` must stay alive for the mover's lifetime.
    CharacterMover(WorldState& state, const SceneQueries& queries, CharacterRecord& character,
                   ColliderRecord& capsule);

    // Takes a displacement in world space, not a velocity.
    MoveResult move(const btVector3& delta);

private:
    struct Sweep {
        bool hit = false;
        // From the sweep's start to the contact, with the skin still included.
        float distance = 0.0f;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        ColliderId collider;
    };
    struct Attempt {
        btVector3 pos{0, 0, 0};
        // Set when a downward sweep hit something; walkable means nothing without it.
        bool landed = false;
        bool walkable = false;
        MoveResult result;
    };

    Sweep sweep(const btVector3& from, const btVector3& motion) const;
    btVector3 slide(btVector3 pos, btVector3 motion, bool steep_as_wall, MoveResult& out) const;
    Attempt attempt(const btVector3& start, const btVector3& horizontal, float dy, float lift) const;
    bool walkable(const Sweep& s) const;
    // Not const because it moves the body while testing.
    void depenetrate(btVector3& pos);
    void record(const Sweep& s, const btVector3& dir, float length, MoveResult& out) const;

    WorldState& state_;
    const SceneQueries& queries_;
    CharacterRecord& character_;
    btRigidBody& body_;
    const btConvexShape& shape_;
    LayerMask mask_;
    float cos_slope_;
    float skin_;
};

}  // namespace ef::phys
