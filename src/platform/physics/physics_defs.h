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
