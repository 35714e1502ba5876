#pragma once
// Internal: per-object bookkeeping shared by the physics implementation.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_defs.h"
#include "platform/physics/physics_ids.h"

namespace ef::phys {

enum class MotionClass : std::uint8_t { Static, Dynamic, Kinematic, Character };

inline constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

// User pointer of every Bullet collision object the world owns; the pair
// filter reads it, so it must stay valid while the object is in the world.
struct ObjectTag {
    MotionClass motion = MotionClass::Static;
    std::uint32_t owner_body = kNoOwner;       // body slot, to skip self pairs
    std::uint32_t owner_character = kNoOwner;
    std::uint32_t owner_character_generation = 0;
    // A group's object: its broadphase box is kept (padded) by the world state, not the step.
    bool kept_box = false;
    // Its list of what it pairs with in the broadphase, in PairCache; -1 while it has none.
    int partner_list = -1;
};

struct ColliderRecord {
    ColliderDef def;                  // vertices/indices dropped after build
    BodyId body;
    CharacterId character;
    glm::vec3 world_position{0.0f};   // base pose of body-less colliders
    glm::quat world_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Own Bullet object: triggers, colliders of static bodies, body-less
    // colliders and character capsules. Solids on moving bodies are children
    // of the body's rigid body instead.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<ObjectTag> tag = std::make_unique<ObjectTag>();
};

struct GroupRecord;

struct BodyRecord {
    // What posing a grouped limb reads comes first, on one cache line.
    GroupRecord* group = nullptr;  // set while the group's object stands in for the body
    int group_slot = -1;           // its pose's place in the group's member_poses
    int own_objects = 0;  // colliders with their own Bullet object (triggers) following the body
    int world_joints = 0;  // its joints in the solver, which reads its rigid body's pose every step
    std::unique_ptr<btRigidBody> rigid;
    BodyDef def;
    glm::vec3 static_position{0.0f};  // static bodies have no rigid body
    glm::quat static_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<ObjectTag> tag = std::make_unique<ObjectTag>();
    std::vector<ColliderId> colliders;
    std::vector<JointId> joints;
    btVector3 pre_step_linear{0, 0, 0};
    btVector3 pre_step_angular{0, 0, 0};
    // Parked: kept whole but out of the simulation and every pair and query.
    bool parked = false;
    int parked_group = 0;
    int parked_mask = 0;
    int dynamic_slot = -1;  // its place in the world state's list of dynamic bodies
};

// What refitting one child of a group reads, side by side in half a cache line: its member, its
// place on it and, for the shapes limbs are made of, the size its box is made from, so the refit
// need not visit the shape (each one allocated on its own). A child turned on its member keeps
// that pose in the group's child_turns.
struct GroupChild {
    enum class Bounds : std::uint8_t {
        Turned,  // a box: half extents with margin, turned with the child
        Round,   // a sphere: its radius whichever way it turns
        Shape,   // anything else: asks its shape
    };
    btScalar offset[3] = {0, 0, 0};  // its place on its member body
    btScalar half[3] = {0, 0, 0};
    std::uint16_t slot = 0;          // its member, in member_poses
    Bounds bounds = Bounds::Shape;
    std::int32_t turn = -1;          // its pose on the member, in child_turns, if turned on it

    GroupChild(const btVector3& place, const btCollisionShape& shape, std::uint16_t member);
};

// A compound whose children all move every step: moved and its box refitted in one pass.
class GroupShape final : public btCompoundShape {
public:
    GroupShape() : btCompoundShape(true) {}
    // Child i to inv * member_poses[parts[i].slot] * (its pose on the member), then the local box
    // from the children's.
    void move_children(const btTransform& inv, const btTransform* member_poses, const GroupChild* parts,
                       const btTransform* turns, int count);
};

// Kinematic bodies of one group and layer: one compound object of their solid
// shapes in the broadphase, placed at the first member's pose and refitted
// from the members' poses before each step and query.
struct GroupRecord {
    std::uint64_t key = 0;
    std::uint32_t layer = 0;
    // With its own box tree: a ray through the group tests only the members it crosses.
    std::unique_ptr<GroupShape> compound = std::make_unique<GroupShape>();
    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<ObjectTag> tag = std::make_unique<ObjectTag>();
    std::vector<BodyId> members;
    std::vector<ColliderId> children;  // compound child i holds children[i]'s shape
    // The members' poses, side by side: a crowd's limbs are posed and refitted from here, not
    // from their rigid bodies scattered on the heap, which take their pose back as they leave
    // (or while a joint in the solver reads it). The first is the anchor: the group object's pose.
    std::vector<btTransform> member_poses;
    std::vector<GroupChild> child_parts;  // what refits child i
    std::vector<btTransform> child_turns;  // poses on their member of the children turned on it
    bool dirty = false;   // a member moved since the last refit
    bool stale = false;   // members or their solids changed: rebuilt before the next step or query
    bool listed = false;  // in the world state's pending list
};

struct JointRecord {
    BodyId a;
    BodyId b;
    std::unique_ptr<btTypedConstraint> constraint;
    bool in_world = false;  // only while a side is dynamic: between still bodies it does nothing
};

struct CharacterRecord {
    CharacterDef def;
    ColliderId collider;
    bool grounded = false;
};

}  // namespace ef::phys
