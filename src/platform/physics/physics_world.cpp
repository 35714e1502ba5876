/*
 * Fronts the simulation state, the scene queries and the contact tracker, which live together in
 * one Impl. A call looks its handle up first; for a dead handle it does nothing or returns a
 * neutral value, otherwise it edits the stored record and carries the change into Bullet. A step
 * clears the old events, notes velocities, simulates, and then has the tracker work out new
 * events, which stay readable until the next step. Group changes are flushed before a step, a
 * character move and each spatial query, so all of these work from the same group state.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/scene_queries.h"
#include "platform/physics/world_state.h"

namespace ef::phys {

using bullet::make_transform;
using bullet::to_bt;
using bullet::to_glm;

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& settings) : state(settings), queries(state) {}

    // Null for a dead handle, for a body without a Bullet object and for static or kinematic
    // bodies, so the force and velocity setters built on it silently skip all of those.
    btRigidBody* dynamic_rigid(BodyId id) const
    {
        const BodyRecord* b = state.bodies.get(id);
        return b && b->rigid && b->def.type == BodyType::Dynamic ? b->rigid.get() : nullptr;
    }

    // Has to stay declared before queries: members are constructed in declaration order, and
    // queries is built from state.
    WorldState state;
    SceneQueries queries;
    ContactTracker tracker;
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
// Defaulted here, where Impl is complete, because deleting it needs the full type.
PhysicsWorld::~PhysicsWorld() = default;

// --- world ---------------------------------------------------------------

void PhysicsWorld::step(float dt)
{
    // Comes before the dt check, so a skipped step leaves no events of the previous one to be
    // handled twice.
    impl_->tracker.clear_events();
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    impl_->tracker.snapshot_velocities(impl_->state);
    impl_->state.flush_groups();
    // maxSubSteps = 0: exactly one step of dt, no interpolation.
    impl_->state.world().stepSimulation(dt, 0, dt);
    impl_->state.sync_all_attachments();
    // Diffs this step's manifolds against the last step's, so it can run only once the simulation
    // has produced them.
    impl_->tracker.collect(impl_->state);
}

void PhysicsWorld::trim()
{
    impl_->state.trim();
    impl_->tracker.trim(impl_->state);
}

void PhysicsWorld::set_gravity(const glm::vec3& gravity) { impl_->state.set_gravity(gravity); }
glm::vec3 PhysicsWorld::gravity() const { return impl_->state.gravity; }
void PhysicsWorld::set_queries_hit_triggers(bool hit) { impl_->state.queries_hit_triggers = hit; }
bool PhysicsWorld::queries_hit_triggers() const { return impl_->state.queries_hit_triggers; }

void PhysicsWorld::set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide)
{
    // LayerMatrix::collides answers false for a layer out of range, so set_layers_collide(40, 0,
    // true) gets past the first test; the range tests then stop it from re-adding the whole world
    // for nothing.
    if (impl_->state.matrix.collides(a, b) == collide || a >= kLayerCount || b >= kLayerCount) return;
    impl_->state.matrix.set(a, b, collide);
    // The pair filter reads group and mask bits held in each broadphase proxy, so objects already
    // in the world would keep the old rules if they were not added again.
    impl_->state.readd_everything();
}

bool PhysicsWorld::layers_collide(std::uint32_t a, std::uint32_t b) const
{
    return impl_->state.matrix.collides(a, b);
}

// Re-adds everything once however many pairs differ, which makes it the cheaper way to change
// several pairs; an identical matrix is not detected and costs the same.
void PhysicsWorld::set_layer_matrix(const LayerMatrix& matrix)
{
    impl_->state.matrix = matrix;
    impl_->state.readd_everything();
}

const LayerMatrix& PhysicsWorld::layer_matrix() const { return impl_->state.matrix; }

// --- bodies --------------------------------------------------------------

BodyId PhysicsWorld::create_body(const BodyDef& def) { return impl_->state.create_body(def); }
void PhysicsWorld::destroy_body(BodyId body) { impl_->state.destroy_body(body); }
bool PhysicsWorld::exists(BodyId body) const { return impl_->state.bodies.get(body) != nullptr; }

std::size_t PhysicsWorld::body_count() const
{
    // Counted by walking the records, so the cost grows with the number of bodies.
    std::size_t n = 0;
    impl_->state.bodies.for_each([&](BodyId, const BodyRecord&) { ++n; });
    return n;
}

BodyType PhysicsWorld::body_type(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    // A dead handle reads as Static, and is_kinematic therefore as false; use exists to tell a
    // dead body from a static one.
    return b ? b->def.type : BodyType::Static;
}

std::uint64_t PhysicsWorld::body_user_data(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b ? b->def.user_data : 0;
}

std::vector<ColliderId> PhysicsWorld::body_colliders(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    // Returns a copy, so a caller can remove colliders from the body while walking the list.
    return b ? b->colliders : std::vector<ColliderId>{};
}

glm::vec3 PhysicsWorld::position(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b ? to_glm(impl_->state.body_pose(*b).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b ? to_glm(impl_->state.body_pose(*b).getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::set_position(BodyId body, const glm::vec3& position)
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    if (!b) return;
    // Starts from the current pose and replaces only the origin, so the rotation survives.
    // Changing both parts through the two setters goes through set_body_pose twice; set_pose does
    // it once.
    btTransform pose = impl_->state.body_pose(*b);
    pose.setOrigin(to_bt(position));
    impl_->state.set_body_pose(body, pose);
}

void PhysicsWorld::set_rotation(BodyId body, const glm::quat& rotation)
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    if (!b) return;
    btTransform pose = impl_->state.body_pose(*b);
    // Normalised because a rotation that is not unit length would distort the transform; glm turns
    // a zero quaternion into the identity.
    pose.setRotation(to_bt(glm::normalize(rotation)));
    impl_->state.set_body_pose(body, pose);
}

void PhysicsWorld::prefetch_pose(BodyId body, bool deep) const { impl_->state.prefetch_pose(body, deep); }

void PhysicsWorld::set_pose(BodyId body, const glm::vec3& position, const glm::quat& rotation, bool bounds_now)
{
    // Only tests that the body is alive: both parts of the pose are replaced, so the current one
    // need not be read.
    if (!impl_->state.bodies.get(body)) return;
    impl_->state.set_body_pose(body, make_transform(position, glm::normalize(rotation)), bounds_now);
}

void PhysicsWorld::set_group(BodyId body, std::uint64_t group)
{
    BodyRecord* b = impl_->state.bodies.get(body);
    if (!b || b->def.group == group) return;
    b->def.group = group;
    // The group number is stored for any body, but only a kinematic one with a Bullet object takes
    // part in grouping now and has to be rebuilt.
    if (b->rigid && b->def.type == BodyType::Kinematic) impl_->state.rebuild_body(body);
}

bool PhysicsWorld::set_kinematic(BodyId body, bool kinematic)
{
    return impl_->state.set_body_kinematic(body, kinematic);
}

bool PhysicsWorld::is_kinematic(BodyId body) const { return body_type(body) == BodyType::Kinematic; }

void PhysicsWorld::set_use_gravity(BodyId body, bool use_gravity)
{
    BodyRecord* b = impl_->state.bodies.get(body);
    if (!b) return;
    // Kept in the def as well, so uses_gravity can answer even while the body has no Bullet
    // object.
    b->def.use_gravity = use_gravity;
    impl_->state.apply_gravity(*b);
    // Bullet does not move a sleeping body, so one whose gravity was just switched on would
    // otherwise hang where it is.
    if (b->rigid) b->rigid->activate(true);
}

bool PhysicsWorld::uses_gravity(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b && b->def.use_gravity;
}

bool PhysicsWorld::set_parked(BodyId body, bool parked) { return impl_->state.set_body_parked(body, parked); }

void PhysicsWorld::set_freeze_all(BodyId body, bool freeze)
{
    BodyRecord* b = impl_->state.bodies.get(body);
    if (!b || b->def.freeze_all == freeze) return;
    b->def.freeze_all = freeze;
    // Without a Bullet object the flag is only recorded.
    if (!b->rigid) return;
    // Freezing takes effect through the mass given to Bullet; def.mass is not touched here, so
    // mass() reports the same value for a frozen body.
    impl_->state.apply_mass(*b);
    b->rigid->activate(true);
}

bool PhysicsWorld::is_frozen(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b && b->def.freeze_all;
}

glm::vec3 PhysicsWorld::velocity(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    if (!b || !b->rigid) return glm::vec3(0.0f);
    // A grouped body moves as Bullet sees its group's object move.
    const btRigidBody& moving = *impl_->state.moving_object(*b);
    // Velocity at the body's own origin: the linear part plus the spin crossed with the offset
    // from the moving object's centre of mass. If a group's object turns at 2 rad/s about y and
    // the body sits 3 m along x from its centre, the turn alone adds (0, 0, -6) m/s.
    return to_glm(moving.getVelocityInLocalPoint(impl_->state.body_pose(*b).getOrigin() - moving.getCenterOfMassPosition()));
}

void PhysicsWorld::set_velocity(BodyId body, const glm::vec3& velocity)
{
    btRigidBody* rb = impl_->dynamic_rigid(body);
    // A frozen body is still Dynamic and gets through dynamic_rigid, so it needs its own test. The
    // second lookup cannot be null, since dynamic_rigid has just found the same record.
    if (!rb || impl_->state.bodies.get(body)->def.freeze_all) return;
    rb->setLinearVelocity(to_bt(velocity));
    // A velocity given to a sleeping body would have no effect until something else woke it.
    rb->activate(true);
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b && b->rigid ? to_glm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId body, const glm::vec3& velocity)
{
    btRigidBody* rb = impl_->dynamic_rigid(body);
    // Same rule as set_velocity: frozen bodies take no spin from outside.
    if (!rb || impl_->state.bodies.get(body)->def.freeze_all) return;
    rb->setAngularVelocity(to_bt(velocity));
    rb->activate(true);
}

float PhysicsWorld::speed(BodyId body) const { return glm::length(velocity(body)); }

float PhysicsWorld::mass(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    return b ? b->def.mass : 0.0f;
}

bool PhysicsWorld::set_mass(BodyId body, float mass)
{
    BodyRecord* b = impl_->state.bodies.get(body);
    // Rejects zero, negative and NaN masses. Bullet treats a mass of 0 as immovable, which here is
    // the business of the body type and the freeze flag.
    if (!b || !(mass > 0.0f)) return false;
    b->def.mass = mass;
    // A body without a Bullet object just keeps the number in its def, and the call still returns
    // true.
    if (b->rigid) impl_->state.apply_mass(*b);
    return true;
}

void PhysicsWorld::add_force(BodyId body, const glm::vec3& force, ForceMode mode)
{
    btRigidBody* rb = impl_->dynamic_rigid(body);
    if (!rb) return;
    const btVector3 f = to_bt(force);
    // Bullet divides by the mass when it applies a force or impulse, so the two modes that ignore
    // mass multiply by it first. A VelocityChange of 3 m/s on a 4 kg body becomes an impulse of
    // 12, and 12 / 4 gives 3 m/s back.
    const btScalar m = impl_->state.bodies.get(body)->def.mass;
    switch (mode) {
    // Forces add up in Bullet until the next step integrates them, while the impulse modes below
    // change the velocity at once.
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * m); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * m); break;
    }
    rb->activate(true);
}

bool PhysicsWorld::add_explosion_force(BodyId body, float strength, const glm::vec3& centre, float radius,
                                       float upward_modifier, ForceMode mode)
{
    // The negated test turns away a zero, negative or NaN radius, which also keeps the division
    // for the falloff valid.
    if (!impl_->dynamic_rigid(body) || !(radius > 0.0f)) return false;
    const glm::vec3 at = position(body);
    // Range and falloff use the real centre; the lowered one below decides only the direction.
    const float distance = glm::length(at - centre);
    if (distance > radius) return false;
    // Lowering the apparent centre tilts the push upwards.
    const glm::vec3 apparent = centre - glm::vec3(0.0f, upward_modifier, 0.0f);
    // With an upward modifier of 4 and the body 3 m along x from the centre, this is (3, 4, 0), so
    // the push points along (0.6, 0.8, 0).
    glm::vec3 dir = at - apparent;
    const float len = glm::length(dir);
    // A body right at the apparent centre has no direction of its own and is pushed straight up,
    // which also avoids dividing by zero.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // Linear: at 4 m in a 10 m radius the factor is 0.6, so a strength of 50 arrives as 30, in the
    // units of the chosen mode.
    const float falloff = 1.0f - distance / radius;
    // A body exactly on the edge passes the distance test above but has a factor of 0, so it is
    // reported as not pushed.
    if (falloff <= 0.0f) return false;
    add_force(body, dir * (strength * falloff), mode);
    return true;
}

bool PhysicsWorld::is_sleeping(BodyId body) const
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    // A body that only wants to sleep (WANTS_DEACTIVATION) still counts as awake, and so does one
    // with no Bullet object.
    return b && b->rigid && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wake(BodyId body)
{
    const BodyRecord* b = impl_->state.bodies.get(body);
    // The true forces activation; without it Bullet's activate leaves static and kinematic objects
    // alone.
    if (b && b->rigid) b->rigid->activate(true);
}

// --- colliders -----------------------------------------------------------

ColliderId PhysicsWorld::add_collider(BodyId body, const ColliderDef& def, const glm::vec3& world_position,
                                      const glm::quat& world_rotation)
{
    return impl_->state.add_collider(body, def, world_position, world_rotation);
}

void PhysicsWorld::remove_collider(ColliderId collider) { impl_->state.remove_collider(collider); }
bool PhysicsWorld::exists(ColliderId collider) const { return impl_->state.colliders.get(collider) != nullptr; }

void PhysicsWorld::set_collider_enabled(ColliderId collider, bool enabled)
{
    ColliderRecord* c = impl_->state.colliders.get(collider);
    // A character's capsule is refused here, as it is in the trigger and pose setters; its layer
    // is the one setting that may be changed through the collider.
    if (!c || c->character.valid() || c->def.enabled == enabled) return;
    c->def.enabled = enabled;
    impl_->state.refresh_collider(collider);
}

bool PhysicsWorld::collider_enabled(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    return c && c->def.enabled;
}

void PhysicsWorld::set_collider_trigger(ColliderId collider, bool is_trigger)
{
    ColliderRecord* c = impl_->state.colliders.get(collider);
    if (!c || c->character.valid() || c->def.is_trigger == is_trigger) return;
    c->def.is_trigger = is_trigger;
    // The def is only the record of what is wanted, so it is written first and refresh_collider
    // then brings the world in line with it.
    impl_->state.refresh_collider(collider);
}

bool PhysicsWorld::collider_is_trigger(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    return c && c->def.is_trigger;
}

void PhysicsWorld::set_collider_layer(ColliderId collider, std::uint32_t layer)
{
    ColliderRecord* c = impl_->state.colliders.get(collider);
    if (!c || layer >= kLayerCount || c->def.layer == layer) return;
    c->def.layer = layer;
    // The layer of a capsule is stored twice, in the collider and in the character. Both are
    // written before the refresh so that they cannot disagree.
    if (c->character.valid())
        if (CharacterRecord* ch = impl_->state.characters.get(c->character)) ch->def.layer = layer;
    impl_->state.refresh_collider(collider);
}

std::uint32_t PhysicsWorld::collider_layer(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    // Layer 0 is also a real layer, so this value alone does not show that the collider is gone.
    return c ? c->def.layer : 0;
}

void PhysicsWorld::set_collider_local_pose(ColliderId collider, const glm::vec3& center, const glm::quat& rotation)
{
    ColliderRecord* c = impl_->state.colliders.get(collider);
    // A capsule gets its place from the character calls, not from an offset.
    if (!c || c->character.valid()) return;
    c->def.center = center;
    c->def.local_rotation = glm::normalize(rotation);
    impl_->state.refresh_collider(collider);
}

void PhysicsWorld::set_collider_world_pose(ColliderId collider, const glm::vec3& position, const glm::quat& rotation)
{
    ColliderRecord* c = impl_->state.colliders.get(collider);
    // Only for colliders that stand alone: one on a body follows that body, and a capsule follows
    // its character.
    if (!c || c->body.valid() || c->character.valid()) return;
    // Done while the object is still in its old place, so that bodies resting on it wake instead
    // of sleeping on in mid-air. The second call after the move does the same around the new
    // place.
    if (c->object) impl_->state.wake_around(*c->object);
    c->world_position = position;
    c->world_rotation = glm::normalize(rotation);
    // With no Bullet object the new pose stays in the record and there is nothing to move or wake.
    if (!c->object) return;
    // World pose first, then the local offset, so the offset turns with the collider: at (10, 0,
    // 0), turned 90 degrees about y, a center of (1, 0, 0) ends up at (10, 0, -1).
    c->object->setWorldTransform(make_transform(position, c->world_rotation) *
                                 make_transform(c->def.center, c->def.local_rotation));
    // Must follow the new transform, from which the bounds are computed; with stale bounds the
    // broadphase would look for the collider in its old place.
    impl_->state.update_aabb(*c->object);
    impl_->state.wake_around(*c->object);
}

BodyId PhysicsWorld::collider_body(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    // An invalid id can mean a dead handle or a live collider with no body.
    return c ? c->body : BodyId{};
}

CharacterId PhysicsWorld::collider_character(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    return c ? c->character : CharacterId{};
}

std::uint64_t PhysicsWorld::collider_user_data(ColliderId collider) const
{
    const ColliderRecord* c = impl_->state.colliders.get(collider);
    return c ? c->def.user_data : 0;
}

// --- joints --------------------------------------------------------------

JointId PhysicsWorld::create_fixed_joint(BodyId a, BodyId b) { return impl_->state.create_fixed_joint(a, b); }
JointId PhysicsWorld::create_limited_joint(BodyId a, BodyId b, const LimitedJointDef& def) {
    return impl_->state.create_limited_joint(a, b, def);
}
void PhysicsWorld::destroy_joint(JointId joint) { impl_->state.destroy_joint(joint); }
bool PhysicsWorld::exists(JointId joint) const { return impl_->state.joints.get(joint) != nullptr; }

// --- characters ----------------------------------------------------------

CharacterId PhysicsWorld::create_character(const CharacterDef& def) { return impl_->state.create_character(def); }
void PhysicsWorld::destroy_character(CharacterId character) { impl_->state.destroy_character(character); }
bool PhysicsWorld::exists(CharacterId character) const { return impl_->state.characters.get(character) != nullptr; }

glm::vec3 PhysicsWorld::character_position(CharacterId character) const
{
    const CharacterRecord* ch = impl_->state.characters.get(character);
    if (!ch) return glm::vec3(0.0f);
    // Relies on a live character having a live capsule collider with a Bullet object; neither
    // lookup is checked. The other character calls that reach for the capsule depend on the same
    // rule.
    return to_glm(impl_->state.colliders.get(ch->collider)->object->getWorldTransform().getOrigin());
}

void PhysicsWorld::set_character_position(CharacterId character, const glm::vec3& position)
{
    CharacterRecord* ch = impl_->state.characters.get(character);
    if (!ch) return;
    btCollisionObject& object = *impl_->state.colliders.get(ch->collider)->object;
    // The identity rotation keeps the capsule upright along y, whatever it touches.
    const btTransform pose(btQuaternion::getIdentity(), to_bt(position));
    // Both transforms: a teleport must not read as a fast move.
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    impl_->state.update_aabb(object);
    // The floor under the old place says nothing about the new one, so character_grounded reads
    // false right after a teleport.
    ch->grounded = false;
}

MoveResult PhysicsWorld::move_character(CharacterId character, const glm::vec3& delta)
{
    CharacterRecord* ch = impl_->state.characters.get(character);
    if (!ch) return {};
    ColliderRecord& capsule = *impl_->state.colliders.get(ch->collider);
    // The sweeps of the move should meet grouped bodies where they now are, not where they stood
    // at the last flush.
    impl_->state.flush_groups();
    // Built anew for each move; what has to last between moves, such as the grounded flag, lives
    // in the character record.
    CharacterMover mover(impl_->state, impl_->queries, *ch, capsule);
    return mover.move(to_bt(delta));
}

bool PhysicsWorld::character_grounded(CharacterId character) const
{
    const CharacterRecord* ch = impl_->state.characters.get(character);
    return ch && ch->grounded;
}

ColliderId PhysicsWorld::character_collider(CharacterId character) const
{
    const CharacterRecord* ch = impl_->state.characters.get(character);
    return ch ? ch->collider : ColliderId{};
}

// --- queries -------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                            LayerMask mask, QueryTriggers triggers) const
{
    // Runs although the query is const, so a query may bring pending group changes into the world.
    impl_->state.flush_groups();
    return impl_->queries.raycast(to_bt(origin), to_bt(direction), max_distance, mask,
                                  impl_->queries.resolve_triggers(triggers));
}

std::vector<ColliderId> PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius, LayerMask mask,
                                                     QueryTriggers triggers) const
{
    // Makes a new vector on each call; code that asks every frame can pass its own to the overload
    // below and reuse the storage.
    std::vector<ColliderId> out;
    overlap_sphere(center, radius, out, mask, triggers);
    return out;
}

void PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius, std::vector<ColliderId>& out,
                                  LayerMask mask, QueryTriggers triggers) const
{
    impl_->state.flush_groups();
    impl_->queries.overlap_sphere(to_bt(center), radius, mask, impl_->queries.resolve_triggers(triggers), false, out);
}

bool PhysicsWorld::check_sphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers) const
{
    impl_->state.flush_groups();
    return impl_->queries.any_overlap_sphere(to_bt(center), radius, mask, impl_->queries.resolve_triggers(triggers));
}

// --- events --------------------------------------------------------------

std::span<const CollisionEvent> PhysicsWorld::collision_enters() const { return impl_->tracker.collision_enters(); }
// These spans look straight into the tracker's vectors. Copy what has to outlive the next step or
// trim, since a step clears and refills the lists and a trim may move their storage.
std::span<const TriggerEvent> PhysicsWorld::trigger_enters() const { return impl_->tracker.trigger_enters(); }
std::span<const TriggerEvent> PhysicsWorld::trigger_stays() const { return impl_->tracker.trigger_stays(); }
std::span<const TriggerEvent> PhysicsWorld::trigger_exits() const { return impl_->tracker.trigger_exits(); }
std::uint32_t PhysicsWorld::dropped_events() const { return impl_->tracker.dropped(); }

}  // namespace ef::phys
