#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ef::phys {

// Layers are 0..31; masks are bit sets over them.
using LayerMask = std::uint32_t;
inline constexpr std::uint32_t kLayerCount = 32;
inline constexpr std::uint32_t kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// Default for queries: everything except the "ignore raycast" layer.
inline constexpr LayerMask kDefaultQueryMask = kAllLayers & ~(1u << kIgnoreRaycastLayer);

enum class BodyType : std::uint8_t { Static, Dynamic, Kinematic };

enum class ForceMode : std::uint8_t {
    Force,           // N, integrated over the next step
    Impulse,         // N*s, applied at once
    VelocityChange,  // m/s, applied at once, ignores mass
    Acceleration,    // m/s^2, integrated over the next step, ignores mass
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

// Whether a query reports trigger colliders.
enum class QueryTriggers : std::uint8_t { UseGlobal, Ignore, Collide };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;                // kg, used while Dynamic
    bool use_gravity = true;
    bool freeze_all = false;          // never moves, still collides
    bool continuous = false;          // swept collision for fast movers
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;
    std::uint64_t user_data = 0;
    // Kinematic bodies of one nonzero group whose solids share a layer stand
    // in the broadphase as one object, so moving many of them together costs
    // one broadphase update instead of one each. Rays, overlaps and contacts
    // still name each collider and body. No effect on dynamic bodies.
    std::uint64_t group = 0;
};

struct ColliderDef {
    ShapeType shape = ShapeType::Box;
    glm::vec3 center{0.0f};           // offset from the body (or world pose)
    glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{1.0f};             // box: full size
    float radius = 0.5f;              // sphere, capsule
    float height = 2.0f;              // capsule: total height along local y
    std::vector<glm::vec3> vertices;  // mesh: static colliders only
    std::vector<std::uint32_t> indices;
    bool is_trigger = false;
    bool enabled = true;
    std::uint32_t layer = 0;
    std::uint64_t user_data = 0;
    float friction = 0.5f;
    float restitution = 0.0f;
};

// A joint with limits, for ragdolls. The pivot and axis are in body a's local space (its origin is
// the usual pivot). Cone: `axis` is the twist axis, swings are the half angles of the cone about
// the two axes across it, `twist` the half range of the turn about it. Hinge: turns about `axis`
// only, within low..high of the pose the joint was made in. Angles in radians. The two bodies no
// longer collide with each other.
enum class LimitedJointType : std::uint8_t { Cone, Hinge };
struct LimitedJointDef {
    LimitedJointType type = LimitedJointType::Cone;
    glm::vec3 pivot{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float swing1 = 0.5f, swing2 = 0.5f, twist = 0.3f;  // cone
    float low = -1.0f, high = 1.0f;                    // hinge
};

// The character's pivot is the capsule centre. Surfaces are kept `skin` away,
// so a character standing on a floor at y=0 has its centre at
// height/2 + skin.
struct CharacterDef {
    glm::vec3 position{0.0f};
    float radius = 0.4f;
    float height = 1.8f;              // total, including both caps
    float step_height = 0.3f;
    float slope_limit_deg = 45.0f;
    float skin = 0.02f;
    std::uint32_t layer = 0;
    LayerMask collision_mask = kAllLayers;  // what the capsule's sweeps stop at
    std::uint64_t user_data = 0;
};

}  // namespace ef::phys
