#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/layer_matrix.h"
#include "platform/physics/physics_defs.h"
#include "platform/physics/physics_ids.h"
#include "platform/physics/physics_results.h"

namespace ef::phys {

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Rays and overlaps skip trigger colliders unless this is set or the
    // query passes QueryTriggers::Collide. Triggers are volumes for gameplay
    // events; hit-scan weapons and line-of-sight checks should pass through.
    bool queries_hit_triggers = false;
    // Cap per event list per step; extra events are counted, not stored.
    std::uint32_t max_events_per_step = 1024;
};

// Rigid body world. Units: metres, seconds, kilograms; y up, right-handed,
// forward is -z.
//
// step(dt) runs exactly one simulation step of dt with no internal
// substepping: the caller runs it at a fixed rate (1/60 s by default). Events
// are produced by a step, readable until the next step starts.
//
// Handles are generational: using a destroyed handle is safe and behaves as
// a missing object (getters return zero/empty/invalid, setters do nothing).
// No function throws.
class PhysicsWorld {
public:
    static constexpr float kDefaultTimeStep = 1.0f / 60.0f;

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world -----------------------------------------------------------
    // One step of dt seconds. dt <= 0 moves nothing and produces no events.
    void step(float dt);
    void set_gravity(const glm::vec3& gravity);
    glm::vec3 gravity() const;
    void set_queries_hit_triggers(bool hit);
    bool queries_hit_triggers() const;
    // Takes effect for the next query and the next step.
    void set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide);
    bool layers_collide(std::uint32_t a, std::uint32_t b) const;
    void set_layer_matrix(const LayerMatrix& matrix);
    const LayerMatrix& layer_matrix() const;
    // Between steps, after many bodies went: hands back the room the solver, the pair cache
    // and the contact lists kept for them. Pairs and contacts that remain carry over as they are.
    void trim();

    // --- bodies ----------------------------------------------------------
    // The body origin is its centre of mass; its colliders are placed
    // relative to it.
    BodyId create_body(const BodyDef& def);
    // Also destroys its colliders and joints.
    void destroy_body(BodyId body);
    bool exists(BodyId body) const;
    std::size_t body_count() const;
    BodyType body_type(BodyId body) const;
    std::uint64_t body_user_data(BodyId body) const;
    std::vector<ColliderId> body_colliders(BodyId body) const;

    glm::vec3 position(BodyId body) const;
    glm::quat rotation(BodyId body) const;
    // Teleport. A kinematic body is moved at once and pushes dynamic bodies in
    // the next step as if it had moved there over that step.
    void set_position(BodyId body, const glm::vec3& position);
    void set_rotation(BodyId body, const glm::quat& rotation);
    // Both at once, with one broadphase update. bounds_now = false leaves the
    // broadphase box to the next step (which refits every box): for poses set
    // right before a step, with no query in between.
    void set_pose(BodyId body, const glm::vec3& position, const glm::quat& rotation, bool bounds_now = true);
    // Cache hint for a loop of set_pose calls (see WorldState::prefetch_pose); changes nothing.
    void prefetch_pose(BodyId body, bool deep) const;

    // See BodyDef::group.
    void set_group(BodyId body, std::uint64_t group);

    // Dynamic <-> kinematic. Static bodies cannot switch; returns success.
    bool set_kinematic(BodyId body, bool kinematic);
    // Parks a moving body: it keeps its colliders and state but is simulated, paired and
    // queried no more until unparked, and neither costs an allocation. Bodies with joints or
    // trigger colliders are not parked; returns whether the body is now in the asked state.
    bool set_parked(BodyId body, bool parked);
    bool is_kinematic(BodyId body) const;
    void set_use_gravity(BodyId body, bool use_gravity);
    bool uses_gravity(BodyId body) const;
    // A frozen dynamic body never moves but still collides and blocks.
    void set_freeze_all(BodyId body, bool freeze);
    bool is_frozen(BodyId body) const;

    // Velocities only act on dynamic bodies; kinematic ones move by pose.
    glm::vec3 velocity(BodyId body) const;
    void set_velocity(BodyId body, const glm::vec3& velocity);
    glm::vec3 angular_velocity(BodyId body) const;  // rad/s
    void set_angular_velocity(BodyId body, const glm::vec3& velocity);
    float speed(BodyId body) const;
    float mass(BodyId body) const;
    // mass must be > 0; returns success.
    bool set_mass(BodyId body, float mass);

    // At the centre of mass; wakes the body. Dynamic bodies only.
    void add_force(BodyId body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Pushes along the line from `centre` (lowered by `upward_modifier`) to
    // the body origin, scaled by 1 - distance/radius; nothing beyond radius.
    // Returns whether the body was affected.
    bool add_explosion_force(BodyId body, float strength, const glm::vec3& centre, float radius,
                             float upward_modifier = 0.0f, ForceMode mode = ForceMode::Impulse);
    bool is_sleeping(BodyId body) const;
    void wake(BodyId body);

    // --- colliders -------------------------------------------------------
    // Attaches to `body`; with an invalid body the collider is static and
    // placed at world_position/world_rotation. def.center and
    // def.local_rotation are always relative to that base pose. Several
    // colliders on one body form a compound shape. Mesh colliders are only
    // allowed on static bodies or without a body. Returns an invalid id on
    // bad input.
    //
    // Limitations: a moving body's broadphase filter uses the union of its
    // solid colliders' layers (queries filter each collider exactly), its
    // friction/restitution come from its first solid collider, and
    // continuous collision only works for a body whose single solid collider
    // sits at the body origin without rotation.
    ColliderId add_collider(BodyId body, const ColliderDef& def,
                            const glm::vec3& world_position = glm::vec3(0.0f),
                            const glm::quat& world_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    void remove_collider(ColliderId collider);
    bool exists(ColliderId collider) const;
    // Take effect for the next query and the next step. Character capsules
    // only accept layer changes.
    void set_collider_enabled(ColliderId collider, bool enabled);
    bool collider_enabled(ColliderId collider) const;
    void set_collider_trigger(ColliderId collider, bool is_trigger);
    bool collider_is_trigger(ColliderId collider) const;
    void set_collider_layer(ColliderId collider, std::uint32_t layer);
    std::uint32_t collider_layer(ColliderId collider) const;
    void set_collider_local_pose(ColliderId collider, const glm::vec3& center, const glm::quat& rotation);
    // Teleports a body-less collider's base pose.
    void set_collider_world_pose(ColliderId collider, const glm::vec3& position, const glm::quat& rotation);
    BodyId collider_body(ColliderId collider) const;
    CharacterId collider_character(ColliderId collider) const;
    std::uint64_t collider_user_data(ColliderId collider) const;

    // --- joints ----------------------------------------------------------
    // Locks the current relative pose of a and b (or a and the world when b
    // is invalid or static). The two bodies no longer collide.
    JointId create_fixed_joint(BodyId a, BodyId b = {});
    // A cone-twist or hinge joint of a to b (or to the world) with limits, made at the current pose.
    JointId create_limited_joint(BodyId a, BodyId b, const LimitedJointDef& def);
    void destroy_joint(JointId joint);
    bool exists(JointId joint) const;

    // --- characters ------------------------------------------------------
    // A capsule moved by collide-and-slide sweeps. It applies no gravity: the
    // caller adds the fall to the delta each frame. Triggers detect it,
    // queries hit it and dynamic bodies are blocked by it.
    CharacterId create_character(const CharacterDef& def);
    void destroy_character(CharacterId character);
    bool exists(CharacterId character) const;
    glm::vec3 character_position(CharacterId character) const;  // capsule centre
    void set_character_position(CharacterId character, const glm::vec3& position);
    // Ignores triggers; stops at colliders in def.collision_mask. Climbs steps
    // up to step_height when it was grounded, treats slopes steeper than
    // slope_limit_deg as walls.
    MoveResult move_character(CharacterId character, const glm::vec3& delta);
    bool character_grounded(CharacterId character) const;
    ColliderId character_collider(CharacterId character) const;

    // --- queries ---------------------------------------------------------
    // Disabled colliders are never hit. A ray starting inside a collider does
    // not hit that collider.
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                  LayerMask mask = kDefaultQueryMask,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Colliders really overlapping the sphere, sorted by id.
    std::vector<ColliderId> overlap_sphere(const glm::vec3& center, float radius,
                                           LayerMask mask = kDefaultQueryMask,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // The same into `out`, whose storage is reused.
    void overlap_sphere(const glm::vec3& center, float radius, std::vector<ColliderId>& out,
                        LayerMask mask = kDefaultQueryMask, QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    bool check_sphere(const glm::vec3& center, float radius, LayerMask mask = kDefaultQueryMask,
                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // --- events of the last step -----------------------------------------
    std::span<const CollisionEvent> collision_enters() const;
    std::span<const TriggerEvent> trigger_enters() const;
    // Every trigger pair overlapping after the last step, including new ones.
    std::span<const TriggerEvent> trigger_stays() const;
    std::span<const TriggerEvent> trigger_exits() const;
    // Events over max_events_per_step in the last step.
    std::uint32_t dropped_events() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ef::phys
