// Kinematic groups and the joints that only matter while a side is dynamic.
//
// A posed character (an animated ragdoll) is a dozen kinematic bodies moved every step. Each one
// alone in the broadphase costs a tree update and an overlap search per step, against its own
// neighbours too; a group puts their shapes into one compound object instead. The members keep
// their rigid bodies (poses, velocities, joints), just outside the world, and step back in as
// ordinary bodies when they turn dynamic.
#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/world_state.h"

namespace ef::phys {

using bullet::make_transform;

namespace {

LayerMask bit(std::uint32_t layer) { return 1u << layer; }

bool solid(const ColliderRecord& c) { return c.def.enabled && !c.def.is_trigger; }

}  // namespace

GroupRecord* WorldState::eligible_group(const BodyRecord& body)
{
    if (body.def.group == 0 || body.def.type != BodyType::Kinematic || !body.rigid) return nullptr;
    // One layer for the whole compound, so layer pairs filter it as they would each body.
    std::uint32_t layer = kLayerCount;
    for (ColliderId cid : body.colliders) {
        const ColliderRecord* c = colliders.get(cid);
        if (!c || !solid(*c)) continue;
        if (layer != kLayerCount && layer != c->def.layer) return nullptr;
        layer = c->def.layer;
    }
    if (layer == kLayerCount) return nullptr;  // nothing solid: nothing to stand in for
    auto& slot = groups_[{body.def.group, layer}];
    if (!slot) {
        slot = std::make_unique<GroupRecord>();
        slot->key = body.def.group;
        slot->layer = layer;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot->compound.get());
        slot->object = std::make_unique<btRigidBody>(info);
        slot->object->setCollisionFlags((slot->object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
        slot->tag->motion = MotionClass::Kinematic;
        slot->object->setUserPointer(slot->tag.get());
    }
    return slot.get();
}

void WorldState::join_group(BodyId id, BodyRecord& body, GroupRecord& group)
{
    body.group = &group;
    group.members.push_back(id);
    rebuild_group(group);
}

void WorldState::leave_group(BodyId id, BodyRecord& body)
{
    GroupRecord* group = body.group;
    if (!group) return;
    body.group = nullptr;
    std::erase_if(group->members, [&](BodyId m) { return m == id; });
    // Bullet kept no interpolation pose for a body outside the world.
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    rebuild_group(*group);
    if (group->members.empty()) {
        std::erase_if(moved_groups_, [&](GroupRecord* g) { return g == group; });
        groups_.erase({group->key, group->layer});
    }
}

void WorldState::rebuild_group(GroupRecord& g)
{
    btRigidBody& object = *g.object;
    if (object.getBroadphaseHandle()) world_->removeRigidBody(&object);
    btCompoundShape& compound = *g.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    g.children.clear();
    if (g.members.empty()) return;
    const BodyRecord* anchor = bodies.get(g.members.front());
    const btTransform at = anchor->rigid->getWorldTransform();
    const btTransform inv = at.inverse();
    const ColliderRecord* first = nullptr;
    for (BodyId m : g.members) {
        const BodyRecord* b = bodies.get(m);
        for (ColliderId cid : b->colliders) {
            const ColliderRecord* c = colliders.get(cid);
            if (!c || !solid(*c)) continue;
            compound.addChildShape(inv * b->rigid->getWorldTransform() * make_transform(c->def.center, c->def.local_rotation),
                                   c->shape.get());
            g.children.push_back(cid);
            if (!first) first = c;
        }
    }
    if (!first) return;
    object.setCollisionShape(&compound);
    object.setWorldTransform(at);
    object.setInterpolationWorldTransform(at);
    object.setFriction(first->def.friction);
    object.setRestitution(first->def.restitution);
    add_object(object, bit(g.layer), matrix.row(g.layer));
    object.forceActivationState(DISABLE_DEACTIVATION);
    g.dirty = false;
}

void WorldState::refit_group(GroupRecord& g)
{
    g.dirty = false;
    if (g.children.empty()) return;
    const btTransform at = bodies.get(g.members.front())->rigid->getWorldTransform();
    const btTransform inv = at.inverse();
    btCompoundShape& compound = *g.compound;
    for (int i = 0; i < static_cast<int>(g.children.size()); ++i) {
        const ColliderRecord* c = colliders.get(g.children[static_cast<std::size_t>(i)]);
        const BodyRecord* b = bodies.get(c->body);
        compound.updateChildTransform(i, inv * b->rigid->getWorldTransform() * make_transform(c->def.center, c->def.local_rotation),
                                      false);
    }
    compound.recalculateLocalAabb();
    g.object->setWorldTransform(at);
    update_aabb(*g.object);
}

void WorldState::mark_moved(GroupRecord& g)
{
    if (g.dirty) return;
    g.dirty = true;
    moved_groups_.push_back(&g);
}

void WorldState::flush_groups()
{
    for (GroupRecord* g : moved_groups_)
        if (g->dirty) refit_group(*g);
    moved_groups_.clear();
}

const btRigidBody* WorldState::moving_object(const BodyRecord& body) const
{
    return body.group ? body.group->object.get() : body.rigid.get();
}

void WorldState::sync_joint(JointRecord& j)
{
    const auto dynamic = [&](BodyId id) {
        const BodyRecord* b = bodies.get(id);
        return b && b->rigid && b->def.type == BodyType::Dynamic;
    };
    const bool want = dynamic(j.a) || dynamic(j.b);
    if (want == j.in_world) return;
    if (want) world_->addConstraint(j.constraint.get(), true);
    else world_->removeConstraint(j.constraint.get());
    j.in_world = want;
}

void WorldState::sync_joints_of(const BodyRecord& body)
{
    for (JointId id : body.joints)
        if (JointRecord* j = joints.get(id)) sync_joint(*j);
}

}  // namespace ef::phys
