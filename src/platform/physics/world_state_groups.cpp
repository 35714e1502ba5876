// Kinematic groups and the joints that only matter while a side is dynamic.
//
// A posed character (an animated ragdoll) is a dozen kinematic bodies moved every step. Each one
// alone in the broadphase costs a tree update and an overlap search per step, against its own
// neighbours too; a group puts their shapes into one compound object instead. The members keep
// their rigid bodies (poses, velocities, joints), just outside the world, and step back in as
// ordinary bodies when they turn dynamic.
#include <algorithm>
#include <cstdint>
#include <cstring>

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

// Padding of a child's leaf in its group's own box tree, in the group's space (which walks and
// turns with its first member): a swinging limb leaves it every few steps, not every step.
constexpr btScalar kLeafPad = 0.1f;

// The very identity a pose is made with, bit for bit: one built from its offset alone multiplies
// to the same child pose.
bool unturned(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    const btMatrix3x3& one = btMatrix3x3::getIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::memcmp(&b[r][c], &one[r][c], sizeof(btScalar)) != 0) return false;
    return true;
}

}  // namespace

GroupChild::GroupChild(const btVector3& place, const btCollisionShape& shape, std::uint16_t member)
    : offset{place.x(), place.y(), place.z()}, slot(member)
{
    // The same sums the shapes' own box functions make, so the boxes come out the same.
    btVector3 h(0, 0, 0);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        const btScalar m = box.getMargin();
        h = box.getHalfExtentsWithoutMargin() + btVector3(m, m, m);
        bounds = Bounds::Turned;
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = shape.getMargin();
        h = btVector3(r, r, r);
        bounds = Bounds::Round;
        break;
    }
    default: break;
    }
    half[0] = h.x();
    half[1] = h.y();
    half[2] = h.z();
}

void GroupShape::move_children(const btTransform& inv, const btTransform* member_poses, const GroupChild* parts,
                               const btTransform* turns, int count)
{
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    const btMatrix3x3 one = btMatrix3x3::getIdentity();
    for (int i = 0; i < count; ++i) {
        // The tree's leaves are scattered: fetch the next ones while this one moves.
        if (i + 2 < count && m_children[i + 2].m_node) __builtin_prefetch(m_children[i + 2].m_node, 1);
        btCompoundShapeChild& child = m_children[i];
        const GroupChild& part = parts[i];
        // Unturned, its pose on the member is built here, the same as the one it was made from,
        // so the product comes out the same.
        const btTransform local = part.turn >= 0
                                      ? turns[part.turn]
                                      : btTransform(one, btVector3(part.offset[0], part.offset[1], part.offset[2]));
        child.m_transform = inv * member_poses[part.slot] * local;
        const btVector3& center = child.m_transform.getOrigin();
        const btVector3 half(part.half[0], part.half[1], part.half[2]);
        btVector3 clo, chi;
        switch (part.bounds) {
        case GroupChild::Bounds::Turned: {
            const btMatrix3x3 turn = child.m_transform.getBasis().absolute();
            const btVector3 extent = half.dot3(turn[0], turn[1], turn[2]);
            clo = center - extent;
            chi = center + extent;
            break;
        }
        case GroupChild::Bounds::Round:
            clo = center - half;
            chi = center + half;
            break;
        case GroupChild::Bounds::Shape: child.m_childShape->getAabb(child.m_transform, clo, chi); break;
        }
        if (m_dynamicAabbTree) {
            // Fattened leaves: a limb swinging inside its leaf leaves the tree as it is. The tree
            // only culls; contacts and rays test each child it passes by the child's own box.
            btDbvtVolume bounds = btDbvtVolume::FromMM(clo, chi);
            m_dynamicAabbTree->update(child.m_node, bounds, kLeafPad);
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
    body.group_slot = static_cast<int>(group.members.size());
    group.members.push_back(id);
    group.member_poses.push_back(body.rigid->getWorldTransform());
    mark_stale(group);
}

void WorldState::leave_group(BodyId id, BodyRecord& body)
{
    GroupRecord* group = body.group;
    if (!group) return;
    const auto slot = static_cast<std::size_t>(body.group_slot);
    // Its pose was kept with the group; Bullet kept no interpolation pose for a body outside the world.
    body.rigid->setWorldTransform(group->member_poses[slot]);
    body.rigid->setInterpolationWorldTransform(group->member_poses[slot]);
    body.group = nullptr;
    body.group_slot = -1;
    group->members.erase(group->members.begin() + static_cast<std::ptrdiff_t>(slot));
    group->member_poses.erase(group->member_poses.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < group->members.size(); ++i)
        if (BodyRecord* later = bodies.get(group->members[i])) later->group_slot = static_cast<int>(i);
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
    g.child_parts.clear();
    g.child_turns.clear();
    const ColliderRecord* first = nullptr;
    if (!g.members.empty()) {
        const btTransform at = g.member_poses.front();
        const btTransform inv = at.inverse();
        for (std::size_t slot = 0; slot < g.members.size(); ++slot) {
            const BodyRecord* b = bodies.get(g.members[slot]);
            for (ColliderId cid : b->colliders) {
                const ColliderRecord* c = colliders.get(cid);
                if (!c || !solid(*c)) continue;
                const btTransform local = make_transform(c->def.center, c->def.local_rotation);
                compound.addChildShape(inv * g.member_poses[slot] * local, c->shape.get());
                g.children.push_back(cid);
                GroupChild& part = g.child_parts.emplace_back(local.getOrigin(), *c->shape,
                                                              static_cast<std::uint16_t>(slot));
                if (!unturned(local)) {
                    part.turn = static_cast<std::int32_t>(g.child_turns.size());
                    g.child_turns.push_back(local);
                }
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
    const btTransform at = g.member_poses.front();
    g.compound->move_children(at.inverse(), g.member_poses.data(), g.child_parts.data(), g.child_turns.data(),
                              static_cast<int>(g.children.size()));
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
        // Each group lives apart on the heap: the record two ahead, the next one's poses.
        if (i + 2 < pending_groups_.size()) __builtin_prefetch(pending_groups_[i + 2]);
        if (i + 1 < pending_groups_.size())
            if (const GroupRecord* next = pending_groups_[i + 1]; !next->member_poses.empty())
                __builtin_prefetch(next->member_poses.data());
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
    for (BodyId side : {j.a, j.b})
        if (BodyRecord* b = bodies.get(side)) {
            b->world_joints += want ? 1 : -1;
            sync_rigid(*b);  // the solver reads the rigid body's pose from now on
        }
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
