#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_ids.h"
#include "platform/physics/inline_list.h"

namespace ef::phys {

struct RayHit {
    ColliderId collider;
    BodyId body;                   // invalid for body-less colliders and characters
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};        // surface normal at the hit, facing the ray
    float distance = 0.0f;
};

// One contact point of a collision. `normal` points from B's surface towards
// A (the direction A would be pushed out of B); `separation` is <= 0 when the
// shapes overlap.
struct ContactPoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
};

// Two solid colliders that started touching during the last step. At least
// one of them belongs to a dynamic body.
struct CollisionEvent {
    static constexpr std::size_t kMaxPoints = 4;

    ColliderId collider_a;
    ColliderId collider_b;
    BodyId body_a;
    BodyId body_b;
    std::array<ContactPoint, kMaxPoints> points{};
    std::uint32_t point_count = 0;
    glm::vec3 relative_velocity{0.0f};  // velocity of A minus B at the first point

    // Contact normal as seen by `receiver`: it points from the other collider's
    // surface towards `receiver`. Zero when `receiver` is neither side.
    glm::vec3 normal_for(ColliderId receiver) const
    {
        if (point_count == 0) return glm::vec3(0.0f);
        if (receiver == collider_a) return points[0].normal;
        if (receiver == collider_b) return -points[0].normal;
        return glm::vec3(0.0f);
    }
};

// A collider overlapping a trigger collider. At least one of the two is on a
// non-static body or is a character.
struct TriggerEvent {
    ColliderId trigger;
    BodyId trigger_body;
    ColliderId other;
    BodyId other_body;
    CharacterId other_character;   // set when `other` is a character's capsule
};

// A surface the character touched while moving.
struct ControllerHit {
    ColliderId collider;
    BodyId body;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};        // facing the character
    glm::vec3 move_direction{0.0f};
    float move_length = 0.0f;      // length of the move attempted when hit
};

struct MoveResult {
    bool grounded = false;
    bool collided_sides = false;
    bool collided_above = false;
    bool collided_below = false;
    // Each slide iteration of each phase records at most one hit, well under the cap.
    InlineList<ControllerHit, 24> hits;
};

}  // namespace ef::phys
