#pragma once
// Internal: owns the Bullet world and every record; keeps the two in step.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/layer_matrix.h"
#include "platform/physics/pair_cache.h"
#include "platform/physics/pair_filter.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/slot_pool.h"
#include "platform/physics/split_broadphase.h"
#include "platform/physics/world_records.h"

namespace ef::phys {

// Bullet's world, letting us tell the contacts it predicted for fast bodies from measured ones.
// Also: boxes of only what can have moved, and body removal without a search.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool is_predictive(const btPersistentManifold* m) const
    {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }
    // Per-step lists, refilled by every step: their room goes between steps.
    void trim()
    {
        m_sortedConstraints.clear();
        m_islandManager->getUnionFind().Free();
    }
    // Sleeping and static objects keep their boxes (whoever moves one refits it at once), and
    // groups keep theirs padded (WorldState::refit_group).
    void updateAabbs() override;
    // A box padded by `pad`, given to the broadphase only when the object leaves the one it has:
    // a posed limb swinging in place is not re-sorted (and its neighbours searched) every step.
    void refit_padded(btCollisionObject& object, btScalar pad);
    // Bullet walks every collision object (the level's, triggers) for the kinematic bodies, in
    // case one turned kinematic after joining; ours join with their final flags, so the list of
    // non-static bodies holds them all.
    void saveKinematicState(btScalar dt) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    // Bullet searches its list of moving bodies for the one removed; a wave of corpses cleared
    // at once made that quadratic. The body's place is kept in its user index 3.
    void removeRigidBody(btRigidBody* body) override;

private:
    void note_added(btRigidBody* body);
};

class WorldState {
public:
    explicit WorldState(const PhysicsSettings& settings);
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

    BodyId create_body(const BodyDef& def);
    void destroy_body(BodyId id);
    ColliderId add_collider(BodyId body, const ColliderDef& def, const glm::vec3& pos, const glm::quat& rot);
    void remove_collider(ColliderId id);
    JointId create_fixed_joint(BodyId a, BodyId b);
    JointId create_limited_joint(BodyId a, BodyId b, const LimitedJointDef& def);
    void destroy_joint(JointId id);
    CharacterId create_character(const CharacterDef& def);
    void destroy_character(CharacterId id);

    // Re-creates the collider's Bullet presence from its record, then
    // rebuilds its body. Use after enable/trigger/layer/pose changes.
    void refresh_collider(ColliderId id);
    // Shape, mass, filter bits and CCD of a moving body; re-adds it so
    // pairs are filtered again.
    void rebuild_body(BodyId id);
    bool set_body_kinematic(BodyId id, bool kinematic);
    // Takes a moving body out of the simulation and out of every pair and query without
    // freeing anything, and puts it back. Bodies with joints or own collider objects
    // (triggers) are not parked; returns whether the body is in the asked state.
    bool set_body_parked(BodyId id, bool parked);
    void apply_mass(BodyRecord& body);
    void apply_gravity(BodyRecord& body);
    // Teleport; kinematic bodies keep their last pose as the step's start so
    // Bullet derives a pushing velocity. Without bounds_now the broadphase
    // boxes wait for the next step, which refits every box anyway.
    void set_body_pose(BodyId id, const btTransform& pose, bool bounds_now = true);
    // A hint for a loop posing many bodies: loads what set_body_pose touches into the cache.
    // The record first (deep = false), its rigid body a few items later (deep = true).
    void prefetch_pose(BodyId id, bool deep) const;
    btTransform body_pose(const BodyRecord& body) const;
    // A grouped body's rigid body takes the pose its group keeps for it (see GroupRecord).
    void sync_rigid(BodyRecord& body)
    {
        if (body.group && body.rigid) body.rigid->setWorldTransform(body_pose(body));
    }
    // Own objects of the body's colliders follow its pose.
    void sync_attachments(const BodyRecord& body, bool bounds_now = true);
    void sync_all_attachments();
    void readd_everything();
    // See PhysicsWorld::trim.
    void trim();
    void set_gravity(const glm::vec3& g);
    void wake_around(const btCollisionObject& object);
    void update_aabb(btCollisionObject& object);

    // Groups refit from their members' poses; before a step or query.
    void flush_groups();
    // What moves a body in Bullet's eyes: its group's object while grouped.
    const btRigidBody* moving_object(const BodyRecord& body) const;

    ColliderId collider_of_shape(const btCollisionShape* shape) const;
    ColliderId collider_of(const btCollisionObject* object, int child_index) const;
    ColliderId collider_of(const btCollisionObjectWrapper* wrap) const;
    // The collider of one side (0 or 1) of a contact manifold with points.
    ColliderId collider_of(const btPersistentManifold& m, int side) const;
    // Layer bit of a resolved collider, 0 when unknown.
    LayerMask layer_bit(ColliderId id) const;
    // The dynamic bodies, in no set order: what a pass over moving bodies needs, without a look
    // at every kinematic limb of a crowd.
    const std::vector<BodyId>& dynamic_bodies() const { return dynamic_bodies_; }

    SlotPool<BodyId, BodyRecord> bodies;
    SlotPool<ColliderId, ColliderRecord> colliders;
    SlotPool<JointId, JointRecord> joints;
    SlotPool<CharacterId, CharacterRecord> characters;
    LayerMatrix matrix;
    glm::vec3 gravity;
    bool queries_hit_triggers;
    std::uint32_t max_events;

private:
    void place_own_object(ColliderId id, ColliderRecord& c);
    void remove_own_object(ColliderRecord& c);
    void add_object(btCollisionObject& object, LayerMask group, LayerMask mask);
    void remove_object(btCollisionObject& object);
    btTransform collider_world_pose(const ColliderRecord& c) const;
    MotionClass motion_of(const BodyRecord& body) const;
    // Groups (world_state_groups.cpp).
    GroupRecord* eligible_group(const BodyRecord& body);
    void join_group(BodyId id, BodyRecord& body, GroupRecord& group);
    void leave_group(BodyId id, BodyRecord& body);
    void rebuild_group(GroupRecord& group);
    void refit_group(GroupRecord& group);
    void mark_moved(GroupRecord& group);
    void mark_stale(GroupRecord& group);
    void list_group(GroupRecord& group);
    void drop_group(GroupRecord& group);
    void note_own_object(const ColliderRecord& c, int change);
    void sync_joint(JointRecord& joint);
    void sync_joints_of(const BodyRecord& body);
    // Keeps dynamic_bodies_ in step with the body's type (or its leaving, with gone).
    void list_dynamic(BodyId id, BodyRecord& body, bool gone = false);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PairCache> pairs_;
    std::unique_ptr<SplitBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<StepWorld> world_;
    PairFilter filter_;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::unique_ptr<GroupRecord>> groups_;
    std::vector<GroupRecord*> pending_groups_;  // moved or stale since the last flush
    std::vector<BodyId> attached_bodies_;       // bodies that may have own objects to carry
    std::vector<BodyId> dynamic_bodies_;        // each body's place kept in its dynamic_slot
    std::vector<ColliderRecord*> solids_scratch_;  // rebuild_body's
};

}  // namespace ef::phys
