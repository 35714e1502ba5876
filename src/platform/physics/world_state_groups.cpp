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

// Padding of a group's broadphase box: a walking, swinging figure stays inside it for a few
// steps, so the broadphase re-sorts it (and searches its neighbours) a few times less often.
constexpr btScalar kGroupPad = 0.2f;

}  // namespace

void GroupShape::move_children(const btTransform* poses, int count)
{
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < count; ++i) {
        // The shapes and tree leaves are scattered: fetch the next ones while this one moves.
        if (i + 2 < count) {
            __builtin_prefetch(m_children[i + 2].m_childShape);
            if (m_children[i + 2].m_node) __builtin_prefetch(m_children[i + 2].m_node, 1);
        }
        btCompoundShapeChild& child = m_children[i];
        child.m_transform = poses[i];
        btVector3 clo, chi;
        child.m_childShape->getAabb(poses[i], clo, chi);
        if (m_dynamicAabbTree) {
            btDbvtVolume bounds = btDbvtVolume::FromMM(clo, chi);
            m_dynamicAabbTree->update(child.m_node, bounds);
        }
        lo.setMin(clo);
        hi.setMax(chi);
    }
    if (count == 0) lo = hi = btVector3(0, 0, 0);
    m_localAabbMin = lo;
    m_localAabbMax = hi;
}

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
        slot->tag->kept_box = true;
        slot->object->setUserPointer(slot->tag.get());
    }
    return slot.get();
}

// Joining and leaving only mark the group: a ragdoll letting go of a dozen bodies, or an arm
// turning trigger, rebuilds it once at the next flush instead of once per body.
void WorldState::join_group(BodyId id, BodyRecord& body, GroupRecord& group)
{
    body.group = &group;
    group.members.push_back(id);
    mark_stale(group);
}

void WorldState::leave_group(BodyId id, BodyRecord& body)
{
    GroupRecord* group = body.group;
    if (!group) return;
    body.group = nullptr;
    std::erase_if(group->members, [&](BodyId m) { return m == id; });
    // Bullet kept no interpolation pose for a body outside the world.
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    if (group->members.empty()) drop_group(*group);
    else mark_stale(*group);
}

void WorldState::drop_group(GroupRecord& g)
{
    if (g.object->getBroadphaseHandle()) world_->removeRigidBody(g.object.get());
    std::erase_if(pending_groups_, [&](GroupRecord* p) { return p == &g; });
    groups_.erase({g.key, g.layer});
}

void WorldState::list_group(GroupRecord& g)
{
    if (g.listed) return;
    g.listed = true;
    pending_groups_.push_back(&g);
}

void WorldState::mark_stale(GroupRecord& g)
{
    g.stale = true;
    list_group(g);
}

// Rebuilt in place: a group staying in the broadphase keeps its pairs, and Bullet's compound
// algorithms see the shape's revision change and rebuild their children.
void WorldState::rebuild_group(GroupRecord& g)
{
    g.stale = false;
    g.dirty = false;
    btRigidBody& object = *g.object;
    btCompoundShape& compound = *g.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    g.children.clear();
    g.child_bodies.clear();
    g.child_locals.clear();
    const ColliderRecord* first = nullptr;
    if (!g.members.empty()) {
        const BodyRecord* anchor = bodies.get(g.members.front());
        g.anchor = anchor->rigid.get();
        const btTransform at = anchor->rigid->getWorldTransform();
        const btTransform inv = at.inverse();
        for (BodyId m : g.members) {
            const BodyRecord* b = bodies.get(m);
            for (ColliderId cid : b->colliders) {
                const ColliderRecord* c = colliders.get(cid);
                if (!c || !solid(*c)) continue;
                const btTransform local = make_transform(c->def.center, c->def.local_rotation);
                compound.addChildShape(inv * b->rigid->getWorldTransform() * local, c->shape.get());
                g.children.push_back(cid);
                g.child_bodies.push_back(b->rigid.get());
                g.child_locals.push_back(local);
                if (!first) first = c;
            }
        }
        object.setWorldTransform(at);
        object.setInterpolationWorldTransform(at);
    }
    if (!first) {
        if (object.getBroadphaseHandle()) world_->removeRigidBody(&object);
        return;
    }
    g.poses.reserve(g.children.size());  // the refits that follow allocate nothing
    object.setCollisionShape(&compound);
    object.setFriction(first->def.friction);
    object.setRestitution(first->def.restitution);
    if (!object.getBroadphaseHandle()) {
        add_object(object, bit(g.layer), matrix.row(g.layer));
        object.forceActivationState(DISABLE_DEACTIVATION);
    }
    world_->refit_padded(*g.object, kGroupPad);
}

void WorldState::refit_group(GroupRecord& g)
{
    g.dirty = false;
    if (g.children.empty()) return;
    // The member bodies are scattered: the first few are fetched together, then each a few ahead.
    constexpr std::size_t kAhead = 3;
    const auto fetch = [&](std::size_t i) {
        const char* rb = reinterpret_cast<const char*>(g.child_bodies[i]);
        __builtin_prefetch(rb);
        __builtin_prefetch(rb + 64);
    };
    for (std::size_t i = 0; i < kAhead && i < g.children.size(); ++i) fetch(i);
    const btTransform at = g.anchor->getWorldTransform();
    const btTransform inv = at.inverse();
    g.poses.resize(g.children.size());
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        if (i + kAhead < g.children.size()) fetch(i + kAhead);
        g.poses[i] = inv * g.child_bodies[i]->getWorldTransform() * g.child_locals[i];
    }
    g.compound->move_children(g.poses.data(), static_cast<int>(g.poses.size()));
    g.object->setWorldTransform(at);
    world_->refit_padded(*g.object, kGroupPad);
}

void WorldState::mark_moved(GroupRecord& g)
{
    g.dirty = true;
    list_group(g);
}

void WorldState::flush_groups()
{
    // Index loop: nothing here adds to the list, but keep it safe if that changes.
    for (std::size_t i = 0; i < pending_groups_.size(); ++i) {
        // Each group lives apart on the heap: the record two ahead, the next one's first member.
        if (i + 2 < pending_groups_.size()) __builtin_prefetch(pending_groups_[i + 2]);
        if (i + 1 < pending_groups_.size())
            if (const btRigidBody* next = pending_groups_[i + 1]->anchor) __builtin_prefetch(next);
        GroupRecord* g = pending_groups_[i];
        g->listed = false;
        if (g->stale) rebuild_group(*g);
        else if (g->dirty) refit_group(*g);
    }
    pending_groups_.clear();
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
