/*
 * Keeps Bullet's world in step with records that callers know by id. A solid collider on a moving
 * body becomes part of that body's shape, while triggers, colliders without a moving body and
 * characters get a Bullet object of their own. Changes to a moving body's colliders or type end in
 * rebuild_body, which derives its shape, mass, filter and group again. A group's single object can
 * replace the kinematic bodies in it, so poses are read through body_pose and not straight from
 * the rigid body. Tags are filled in before an object enters the world, because the broadphase
 * reads them then.
 */
#include "platform/physics/world_state.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/bullet_math.h"
#include "platform/physics/shape_factory.h"

namespace ef::phys {

using bullet::make_transform;
using bullet::to_bt;

namespace {

// Layer 3 gives 8. The layer has to be below 32 for the shift to be defined; add_collider and
// create_character refuse layers from kLayerCount up.
LayerMask bit(std::uint32_t layer) { return 1u << layer; }

bool is_identity_pose(const ColliderDef& def)
{
    // A rotation and its negated quaternion are the same turn, so only the size of w counts. The
    // offset is compared squared: a centre moved by 0.00001 gives 1e-10, above the limit, and no
    // longer passes as centred.
    const glm::quat& q = def.local_rotation;
    return glm::dot(def.center, def.center) < 1e-12f &&
           std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

// Wakes sleeping bodies whose broadphase box meets the given box.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override
    {
        // activate(true) also restarts the body's sleep timer. It does not lift
        // DISABLE_SIMULATION, so a parked body in the box stays parked.
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

template <class Id>
void erase_id(std::vector<Id>& ids, Id id)
{
    // Keeps the order of the others, which matters for colliders: rebuild_body takes friction and
    // restitution from the first solid one.
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

}  // namespace

void StepWorld::updateAabbs()
{
    // Inactive objects are skipped, so whoever moves a sleeping or static one has to refresh its
    // box through update_aabb. Boxes marked kept_box are left alone because an exact box written
    // here would undo the padding given by refit_padded.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!object->isActive()) continue;
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (tag && tag->kept_box) continue;
        updateSingleAabb(object);
    }
}

void StepWorld::saveKinematicState(btScalar dt)
{
    // Walks only the bodies Bullet listed as non-static when they were added, so a body needs its
    // kinematic flag before it enters the world; one added as static and flagged later would not
    // have its velocity derived here.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
    }
}

// Moves the object's broadphase box only when the shape has grown or moved out of it. With a pad
// of 0.1, a shape that keeps its size can shift by up to 0.1 along an axis before the tree is
// touched again, at the cost of some extra pairs within the padding.
void StepWorld::refit_padded(btCollisionObject& object, btScalar pad)
{
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    const btVector3& has_lo = proxy->m_aabbMin;
    const btVector3& has_hi = proxy->m_aabbMax;
    if (has_lo.x() <= lo.x() && has_lo.y() <= lo.y() && has_lo.z() <= lo.z() && hi.x() <= has_hi.x() &&
        hi.y() <= has_hi.y() && hi.z() <= has_hi.z())
        return;
    const btVector3 margin(pad, pad, pad);
    getBroadphase()->setAabb(proxy, lo - margin, hi + margin, getDispatcher());
}

// Remembers the body's place in Bullet's non-static list in user index 3, so that removeRigidBody
// needs no search. Bullet appends a body there only if it is not static, hence the check of the
// last entry; -1 means it is not listed.
void StepWorld::note_added(btRigidBody* body)
{
    const int n = m_nonStaticRigidBodies.size();
    body->setUserIndex3(n > 0 && m_nonStaticRigidBodies[n - 1] == body ? n - 1 : -1);
}

void StepWorld::addRigidBody(btRigidBody* body)
{
    btDiscreteDynamicsWorld::addRigidBody(body);
    note_added(body);
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask)
{
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    note_added(body);
}

void StepWorld::removeRigidBody(btRigidBody* body)
{
    const int i = body->getUserIndex3();
    const int n = m_nonStaticRigidBodies.size();
    // The last body fills the gap: removing A from A, B, C leaves C, B, and C's index becomes 0.
    // If the remembered place does not hold this body, the list is searched instead.
    if (i >= 0 && i < n && m_nonStaticRigidBodies[i] == body) {
        if (i != n - 1) {
            m_nonStaticRigidBodies[i] = m_nonStaticRigidBodies[n - 1];
            m_nonStaticRigidBodies[i]->setUserIndex3(i);
        }
        m_nonStaticRigidBodies.pop_back();
    } else {
        m_nonStaticRigidBodies.remove(body);
    }
    body->setUserIndex3(-1);
    // Named explicitly, since the dynamics world's own removeCollisionObject would hand a rigid
    // body back to removeRigidBody.
    btCollisionWorld::removeCollisionObject(body);
}

WorldState::WorldState(const PhysicsSettings& settings)
    : gravity(settings.gravity),
      queries_hit_triggers(settings.queries_hit_triggers),
      max_events(settings.max_events_per_step)
{
    // Bullet's pools are built and touched whole at start (4096 of each by default: 4 MB resident).
    // A level holds a few dozen manifolds and pairs at a time (30 in the arcade at wave 20); past
    // the pool, Bullet takes more from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // Each part keeps plain pointers to ones made before it, so the order of creation matters, and
    // a part replaced later, as in trim, has to be handed to its users before the old one goes.
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairs_ = std::make_unique<PairCache>();
    broadphase_ = std::make_unique<SplitBroadphase>(pairs_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Room for a big crowd from the start, so a steady step never grows them.
    pending_groups_.reserve(512);
    attached_bodies_.reserve(512);
    dynamic_bodies_.reserve(1024);  // a wave of ragdolls joining does not grow it in play
    world_->setGravity(to_bt(gravity));
}

namespace {
// Pairs the broadphase already accepted: copied as they are, whatever the filter says now.
struct PassAll final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return true; }
};
}  // namespace

// Shrinks storage that grew for the busiest moment by building new objects and moving the live
// state over. It must run between steps, as a step in progress would still be using the solver and
// the pair cache replaced here. Ids of live records stay valid, since the pools drop only empty
// slots at their end.
void WorldState::trim()
{
    // The solver's pools are per step; a fresh solver starts with none (warm starting lives in
    // the manifolds, not here).
    auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world gets the new solver before the assignment below destroys the old one.
    world_->setConstraintSolver(solver.get());
    solver_ = std::move(solver);
    static_cast<StepWorld&>(*world_).trim();

    // The pair cache keeps room (and a hash table) for its most pairs ever: a fresh cache takes
    // the live pairs over in their order, each with its collision algorithm and so its contacts.
    PairCache* old = pairs_.get();
    btBroadphasePairArray& pairs = old->getOverlappingPairArray();
    auto fresh = std::make_unique<PairCache>();
    // The partner lists start again in the fresh cache as the pairs are taken over.
    for (int i = 0; i < pairs.size(); ++i) {
        // Done for all pairs before the first is added: a partner list number left on a tag would
        // refer to the old cache.
        PairCache::forget_lists(pairs[i].m_pProxy0);
        PairCache::forget_lists(pairs[i].m_pProxy1);
    }
    PassAll pass_all;
    fresh->setOverlapFilterCallback(&pass_all);
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& p = pairs[i];
        btBroadphasePair* q = fresh->addOverlappingPair(p.m_pProxy0, p.m_pProxy1);
        // The collision algorithm holds the contact manifold, so resting contacts keep their
        // accumulated impulses. It is cleared in the old pair so that only one cache refers to it.
        q->m_algorithm = p.m_algorithm;
        q->m_internalInfo1 = p.m_internalInfo1;
        q->m_internalTmpValue = p.m_internalTmpValue;
        p.m_algorithm = nullptr;
    }
    fresh->setOverlapFilterCallback(old->getOverlapFilterCallback());
    // Bullet reaches the cache through the broadphase, so the pointer is switched while the old
    // cache is still alive.
    broadphase_->m_paircache = fresh.get();
    pairs_ = std::move(fresh);

    solids_scratch_ = {};
    bodies.trim();
    colliders.trim();
    joints.trim();
    characters.trim();
}

// Takes the world apart in order of dependence: joints point at rigid bodies, characters and
// bodies own colliders, and what remains are colliders without a body. The ids are collected first
// because each destroy call empties slots in the pool being walked. Group objects go last, once
// the member bodies are gone.
WorldState::~WorldState()
{
    std::vector<JointId> js;
    joints.for_each([&](JointId id, JointRecord&) { js.push_back(id); });
    for (JointId id : js) destroy_joint(id);
    std::vector<CharacterId> cs;
    characters.for_each([&](CharacterId id, CharacterRecord&) { cs.push_back(id); });
    for (CharacterId id : cs) destroy_character(id);
    std::vector<BodyId> bs;
    bodies.for_each([&](BodyId id, BodyRecord&) { bs.push_back(id); });
    for (BodyId id : bs) destroy_body(id);
    std::vector<ColliderId> rest;
    colliders.for_each([&](ColliderId id, ColliderRecord&) { rest.push_back(id); });
    for (ColliderId id : rest) remove_collider(id);
    for (auto& [key, g] : groups_)
        if (g->object->getBroadphaseHandle()) world_->removeRigidBody(g->object.get());
    groups_.clear();
}

MotionClass WorldState::motion_of(const BodyRecord& body) const
{
    switch (body.def.type) {
    case BodyType::Static: return MotionClass::Static;
    case BodyType::Dynamic: return MotionClass::Dynamic;
    case BodyType::Kinematic: return MotionClass::Kinematic;
    }
    return MotionClass::Static;
}

// Keeps dynamic_bodies_ dense and each listed body's dynamic_slot equal to its place there. A
// removal moves the last id into the hole: with A, B, C listed, dropping A leaves C, B and sets
// C's slot to 0. Calling it without a change does nothing, and `gone` forces the removal of a body
// about to be destroyed.
void WorldState::list_dynamic(BodyId id, BodyRecord& body, bool gone)
{
    const bool want = !gone && body.rigid && body.def.type == BodyType::Dynamic;
    if (want == (body.dynamic_slot >= 0)) return;
    if (want) {
        body.dynamic_slot = static_cast<int>(dynamic_bodies_.size());
        dynamic_bodies_.push_back(id);
        return;
    }
    const BodyId last = dynamic_bodies_.back();
    if (last != id) {
        dynamic_bodies_[static_cast<std::size_t>(body.dynamic_slot)] = last;
        bodies.get(last)->dynamic_slot = body.dynamic_slot;
    }
    dynamic_bodies_.pop_back();
    body.dynamic_slot = -1;
}

void WorldState::add_object(btCollisionObject& object, LayerMask group, LayerMask mask)
{
    // A character's capsule is stored as a plain collision object but is a rigid body, so it takes
    // this branch too and gets Bullet's kinematic handling.
    if (btRigidBody* rb = btRigidBody::upcast(&object))
        world_->addRigidBody(rb, static_cast<int>(group), static_cast<int>(mask));
    else
        world_->addCollisionObject(&object, static_cast<int>(group), static_cast<int>(mask));
}

void WorldState::remove_object(btCollisionObject& object)
{
    // No broadphase handle means the object is not in the world, as with a grouped body, and there
    // is nothing to remove.
    if (!object.getBroadphaseHandle()) return;
    if (btRigidBody* rb = btRigidBody::upcast(&object))
        world_->removeRigidBody(rb);
    else
        world_->removeCollisionObject(&object);
}

void WorldState::update_aabb(btCollisionObject& object)
{
    if (object.getBroadphaseHandle()) world_->updateSingleAabb(&object);
}

// Has to run before something solid is removed or moved, because a sleeping body does not notice
// that its support has gone. It goes by broadphase boxes, with the object's own grown by 0.05, so
// a body that is near but not touching may wake too.
void WorldState::wake_around(const btCollisionObject& object)
{
    if (!object.getCollisionShape()) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    WakeCallback cb;
    broadphase_->aabbTest(lo - pad, hi + pad, cb);
}

btTransform WorldState::body_pose(const BodyRecord& body) const
{
    // A grouped body comes first because its rigid body may lag behind: set_body_pose writes the
    // pose to the group and passes it on only while a joint needs it.
    if (body.group) return body.group->member_poses[static_cast<std::size_t>(body.group_slot)];
    if (body.rigid) return body.rigid->getWorldTransform();
    return make_transform(body.static_position, body.static_rotation);
}

btTransform WorldState::collider_world_pose(const ColliderRecord& c) const
{
    btTransform base;
    if (const BodyRecord* b = bodies.get(c.body))
        base = body_pose(*b);
    else
        base = make_transform(c.world_position, c.world_rotation);
    // The collider's own offset is applied inside the body's frame: a body at (1, 0, 0) turned 90
    // degrees about y, with a centre of (1, 0, 0), puts the collider at (1, 0, -1).
    return base * make_transform(c.def.center, c.def.local_rotation);
}

// --- bodies ------------------------------------------------------------

BodyId WorldState::create_body(const BodyDef& def)
{
    auto record = std::make_unique<BodyRecord>();
    record->def = def;
    // A dynamic body needs a positive mass; written this way the test also refuses NaN.
    if (!(def.mass > 0.0f)) {
        if (def.type == BodyType::Dynamic) return {};
        record->def.mass = 1.0f;  // used if it ever becomes dynamic
    }
    BodyRecord& b = *record;
    // Stored before the rest is set up, because rebuild_body finds the body by its id. The
    // reference b stays good, as the pool moves the pointer to a record and not the record.
    const BodyId id = bodies.insert(std::move(record));
    b.tag->owner_body = id.index;
    b.tag->motion = motion_of(b);
    if (def.type == BodyType::Static) {
        b.static_position = def.position;
        b.static_rotation = glm::normalize(def.rotation);
        return id;
    }
    b.compound = std::make_unique<btCompoundShape>(true);
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, b.compound.get());
    info.m_linearDamping = def.linear_damping;
    info.m_angularDamping = def.angular_damping;
    b.rigid = std::make_unique<btRigidBody>(info);
    // Gravity is per body so use_gravity and sleeping bodies stay consistent.
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btTransform pose = make_transform(def.position, def.rotation);
    b.rigid->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two poses, so a
    // body created far from the origin would otherwise seem to have raced there in its first step.
    b.rigid->setInterpolationWorldTransform(pose);
    b.rigid->setUserPointer(b.tag.get());
    rebuild_body(id);
    return id;
}

void WorldState::destroy_body(BodyId id)
{
    BodyRecord* b = bodies.get(id);
    if (!b) return;
    // Copied, because destroy_joint erases each id from the body's own list.
    for (JointId j : std::vector<JointId>(b->joints)) destroy_joint(j);
    leave_group(id, *b);
    list_dynamic(id, *b, true);
    if (b->rigid && b->rigid->getBroadphaseHandle()) {
        wake_around(*b->rigid);
        world_->removeRigidBody(b->rigid.get());
    }
    // The shapes may be freed only now that the rigid body is out of the world. The body's record
    // goes last, as remove_own_object still looks it up to lower its count.
    for (ColliderId cid : b->colliders) {
        if (ColliderRecord* c = colliders.get(cid)) remove_own_object(*c);
        colliders.take(cid);
    }
    bodies.take(id);
}

void WorldState::apply_mass(BodyRecord& b)
{
    sync_rigid(b);  // the world inertia follows the body's rotation
    btRigidBody& rb = *b.rigid;
    // Both type bits are cleared up front: a body turned from kinematic to dynamic must lose its
    // old flag.
    const int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.def.type == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = rb.getCollisionShape();
        const bool empty = shape == b.compound.get() && b.compound->getNumChildShapes() == 0;
        // A compound without children has no size to work out an inertia from, so each axis gets a
        // tenth of the mass: 0.5 for a mass of 5. Zero would keep the body from turning at all.
        if (empty)
            inertia = btVector3(1, 1, 1) * (0.1f * b.def.mass);
        else
            shape->calculateLocalInertia(b.def.mass, inertia);
        rb.setMassProps(b.def.mass, inertia);
        rb.setCollisionFlags(flags);
        // A factor of 0 cancels the pushes Bullet applies. The velocities are cleared as well,
        // because the factors scale only changes and would let an existing speed carry on.
        const btScalar factor = b.def.freeze_all ? 0.0f : 1.0f;
        rb.setLinearFactor(btVector3(factor, factor, factor));
        rb.setAngularFactor(factor);
        if (b.def.freeze_all) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
    } else {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; kinematic bodies must not be,
        // or Bullet stops deriving their velocity.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
}

void WorldState::apply_gravity(BodyRecord& b)
{
    if (!b.rigid) return;
    const bool on = b.def.use_gravity && b.def.type == BodyType::Dynamic;
    // Bullet stores gravity as a force, acceleration times mass, which is why rebuild_body calls
    // this after apply_mass.
    b.rigid->setGravity(on ? to_bt(gravity) : btVector3(0, 0, 0));
}

// Derives shape, mass, continuous collision, filter, gravity and group from the body's colliders
// and definition. The rigid body leaves the world first, unless its broadphase entry is kept,
// because its pairs were made for the old shape and Bullet sorts bodies into static and non-static
// as they are added. Static bodies have no rigid body and return at once.
void WorldState::rebuild_body(BodyId id)
{
    BodyRecord* b = bodies.get(id);
    if (!b || !b->rigid) return;
    sync_rigid(*b);
    btRigidBody& rb = *b->rigid;
    // A body staying in its group (an arm turning trigger) only marks it for a rebuild.
    GroupRecord* was = b->group;

    // Kept storage: an enemy's arms turn trigger and back on every blow.
    std::vector<ColliderRecord*>& solids = solids_scratch_;
    // The list is shared by all bodies, so rebuild_body must not be entered again while it is
    // still being read.
    solids.clear();
    for (ColliderId cid : b->colliders) {
        ColliderRecord* c = colliders.get(cid);
        if (c && c->def.enabled && !c->def.is_trigger) solids.push_back(c);
    }
    // A moving body left with nothing solid (a spent bomb hiding its case) keeps its broadphase
    // entry and only stops pairing: leaving the world and coming back searches the world's object
    // list, and the broadphase tree, for an entry that can touch nothing. Kinematic bodies still
    // go out and back: keeping those (a dying enemy's emptied root) changed how a story level's
    // fight played out, for a reason not yet found.
    const bool keep = !was && !b->parked && solids.empty() && b->def.type == BodyType::Dynamic;
    btBroadphaseProxy* kept = keep ? rb.getBroadphaseHandle() : nullptr;
    if (rb.getBroadphaseHandle() && !kept) world_->removeRigidBody(&rb);

    btCompoundShape& compound = *b->compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // A lone centred collider is used directly: Bullet only runs continuous
    // collision on convex (non-compound) shapes.
    const bool direct = solids.size() == 1 && is_identity_pose(solids[0]->def);
    LayerMask layers = 0;
    for (ColliderRecord* c : solids) {
        layers |= bit(c->def.layer);
        if (!direct) compound.addChildShape(make_transform(c->def.center, c->def.local_rotation), c->shape.get());
    }
    rb.setCollisionShape(direct ? solids[0]->shape.get() : static_cast<btCollisionShape*>(&compound));
    if (!solids.empty()) {
        // Bullet holds one friction and one restitution per object, so the first solid collider
        // decides for the whole body.
        rb.setFriction(solids[0]->def.friction);
        rb.setRestitution(solids[0]->def.restitution);
    }
    apply_mass(*b);
    if (b->def.continuous && direct) {
        // For a ball of radius 0.2 both values are 0.1: a longer move in one step is swept with a
        // sphere that fits inside the shape.
        const float e = smallest_half_extent(solids[0]->def);
        rb.setCcdMotionThreshold(0.5f * e);
        rb.setCcdSweptSphereRadius(0.5f * e);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }
    rb.setDamping(b->def.linear_damping, b->def.angular_damping);
    // The tag is updated before the body can be added or reclassified, since both read the motion
    // class from it.
    b->tag->motion = motion_of(*b);
    list_dynamic(id, *b);
    GroupRecord* group = eligible_group(*b);
    if (was && was != group) leave_group(id, *b);
    if (kept) {
        // Kept through a change of type (a bare posed body let go): its tree follows its class.
        broadphase_->reclassify(kept);
        // Pairs accepted under the old filter would stay, because the filter is asked only when a
        // pair is added.
        world_->getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(kept,
                                                                                                 dispatcher_.get());
        kept->m_collisionFilterGroup = static_cast<int>(layers);
        kept->m_collisionFilterMask = static_cast<int>(matrix.row_union(layers));
        update_aabb(rb);
    } else if (!group) {
        add_object(rb, layers, matrix.row_union(layers));
    }
    apply_gravity(*b);
    if (b->parked) {
        // Rebuilt while parked (a layer matrix change): stays parked with the new filter.
        b->parked = false;
        if (set_body_parked(id, true)) return;
    }
    // A kinematic body must stay awake so that its box and velocity are worked out each step. For
    // a dynamic one the state is forced, as activate alone cannot leave DISABLE_DEACTIVATION or
    // DISABLE_SIMULATION.
    if (b->def.type == BodyType::Kinematic)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
        rb.forceActivationState(ACTIVE_TAG), rb.activate(true);
    if (group == was && group) mark_stale(*group);
    else if (group) join_group(id, *b, *group);
    sync_joints_of(*b);
}

// Hides a body, or shows it again, without taking it out of the world. Parking is refused for a
// body with joints or with colliders that have their own object, since those would go on acting. A
// body without a broadphase entry, such as a grouped one, is refused either way. Asking for the
// state it already has succeeds and does nothing.
bool WorldState::set_body_parked(BodyId id, bool parked)
{
    BodyRecord* b = bodies.get(id);
    if (!b || !b->rigid) return false;
    if (b->parked == parked) return true;
    btRigidBody& rb = *b->rigid;
    btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
    if (!proxy) return false;
    if (parked) {
        if (!b->joints.empty()) return false;
        for (ColliderId cid : b->colliders)
            if (const ColliderRecord* c = colliders.get(cid); c && c->object) return false;
        // Whatever rested on the body is woken, or it would hang in the air asleep.
        wake_around(rb);
        world_->getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy,
                                                                                                 dispatcher_.get());
        b->parked_group = proxy->m_collisionFilterGroup;
        b->parked_mask = proxy->m_collisionFilterMask;
        // No group and no mask: the broadphase pairs it with nothing and queries skip it.
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        rb.forceActivationState(DISABLE_SIMULATION);
    } else {
        proxy->m_collisionFilterGroup = b->parked_group;
        proxy->m_collisionFilterMask = b->parked_mask;
        rb.clearForces();
        if (b->def.type == BodyType::Kinematic)
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else
            rb.forceActivationState(ACTIVE_TAG), rb.activate(true);
        // The broadphase looks for new pairs only for proxies that move: a body shown again
        // where it was hidden is sent away and back, so what it overlaps there pairs anew.
        btVector3 lo, hi;
        rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
        const btVector3 away(0, 1e6f, 0);
        // Each box lies far from the one before it, so setAabb searches the trees both times; the
        // second search finds the real neighbours.
        broadphase_->setAabb(proxy, lo + away, hi + away, dispatcher_.get());
        broadphase_->setAabb(proxy, lo, hi, dispatcher_.get());
    }
    b->parked = parked;
    return true;
}

bool WorldState::set_body_kinematic(BodyId id, bool kinematic)
{
    BodyRecord* b = bodies.get(id);
    if (!b || b->def.type == BodyType::Static) return false;
    const BodyType want = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (b->def.type == want) return true;
    b->def.type = want;
    for (ColliderId cid : b->colliders) {
        // An own object is made again because the broadphase reads its motion class only when the
        // proxy is created. The body's type was changed just above, so the new tag gets the new
        // class.
        if (ColliderRecord* c = colliders.get(cid); c && c->object) {
            remove_own_object(*c);
            place_own_object(cid, *c);
        }
    }
    rebuild_body(id);
    return true;
}

// Stores the pose where body_pose will look for it. With bounds_now false, the boxes of a moving
// body and its triggers are left as they are, so a query made before they are next updated may
// still go by the old ones.
void WorldState::set_body_pose(BodyId id, const btTransform& pose, bool bounds_now)
{
    BodyRecord* b = bodies.get(id);
    if (!b) return;
    if (GroupRecord* g = b->group) {
        // Grouped (kinematic): the pose waits with its group; the rigid body gets it only while
        // the solver reads it.
        g->member_poses[static_cast<std::size_t>(b->group_slot)] = pose;
        if (b->world_joints > 0) b->rigid->setWorldTransform(pose);
        mark_moved(*g);
        sync_attachments(*b, bounds_now);
        return;
    }
    if (b->rigid) {
        btRigidBody& rb = *b->rigid;
        rb.setWorldTransform(pose);
        // A jump of a dynamic body must not look like motion, so both poses are set. For a
        // kinematic body the old interpolation pose is left in place: Bullet measures the velocity
        // against it.
        if (b->def.type != BodyType::Kinematic) {
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        if (bounds_now) update_aabb(rb);
        sync_attachments(*b, bounds_now);
        return;
    }
    // Neighbours are woken twice, here and after the move: bodies resting on the old place lose
    // their support, and those at the new place have to be pushed away.
    for (ColliderId cid : b->colliders)
        if (ColliderRecord* c = colliders.get(cid); c && c->object) wake_around(*c->object);
    b->static_position = bullet::to_glm(pose.getOrigin());
    b->static_rotation = bullet::to_glm(pose.getRotation());
    sync_attachments(*b);
    for (ColliderId cid : b->colliders)
        if (ColliderRecord* c = colliders.get(cid); c && c->object) wake_around(*c->object);
}

// Works in two passes over the same bodies: the shallow one fetches the record, and the deep one,
// which has to read the record to find the pose, fetches the memory that set_body_pose will write.
// Going deep first would stall on the record itself.
void WorldState::prefetch_pose(BodyId id, bool deep) const
{
    const BodyRecord* b = bodies.get(id);
    if (!b) return;
    if (!deep) {
        __builtin_prefetch(b);
        return;
    }
    if (const GroupRecord* g = b->group) {
        __builtin_prefetch(&g->member_poses[static_cast<std::size_t>(b->group_slot)], 1);
        return;
    }
    const char* rb = reinterpret_cast<const char*>(b->rigid.get());
    if (!rb) return;
    // Bodies are allocated scattered: the pose spans the first two lines, and the update
    // revision that setWorldTransform bumps sits near the end of the collision object.
    __builtin_prefetch(rb, 1);
    __builtin_prefetch(rb + 64, 1);
    __builtin_prefetch(rb + sizeof(btCollisionObject) - 32, 1);
}

void WorldState::sync_attachments(const BodyRecord& body, bool bounds_now)
{
    if (body.own_objects <= 0) return;
    for (ColliderId cid : body.colliders) {
        ColliderRecord* c = colliders.get(cid);
        if (!c || !c->object) continue;
        c->object->setWorldTransform(collider_world_pose(*c));
        if (bounds_now) update_aabb(*c->object);
    }
}

// Only bodies that carry own objects (triggers); the list drops the others as it meets them.
void WorldState::sync_all_attachments()
{
    // Compacts in place while walking: ids still in use are copied down to `kept` and the tail is
    // cut at the end, so five entries with two dead ones shrink to three. A static or sleeping
    // body stays listed but is not synced.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < attached_bodies_.size(); ++i) {
        const BodyId id = attached_bodies_[i];
        BodyRecord* b = bodies.get(id);
        if (!b || b->own_objects <= 0) continue;
        attached_bodies_[kept++] = id;
        if (b->rigid && b->rigid->isActive()) sync_attachments(*b);
    }
    attached_bodies_.resize(kept);
}

void WorldState::note_own_object(const ColliderRecord& c, int change)
{
    BodyRecord* b = bodies.get(c.body);
    if (!b) return;
    // Only the step from 0 to 1 lists the body. The search is needed because sync_all_attachments
    // drops entries late: a trigger switched off and on between two calls finds its body still
    // listed.
    if (change > 0 && b->own_objects++ == 0 &&
        std::find(attached_bodies_.begin(), attached_bodies_.end(), c.body) == attached_bodies_.end())
        attached_bodies_.push_back(c.body);
    if (change < 0) --b->own_objects;
}

// Puts a changed layer matrix into effect. Filter masks are copied from the matrix when an object
// is added, so objects already in the world would keep the old ones.
void WorldState::readd_everything()
{
    std::vector<BodyId> bs;
    bodies.for_each([&](BodyId id, BodyRecord&) { bs.push_back(id); });
    for (BodyId id : bs) rebuild_body(id);
    colliders.for_each([&](ColliderId, ColliderRecord& c) {
        if (!c.object || !c.object->getBroadphaseHandle()) return;
        remove_object(*c.object);
        add_object(*c.object, bit(c.def.layer), matrix.row(c.def.layer));
    });
}

void WorldState::set_gravity(const glm::vec3& g)
{
    gravity = g;
    world_->setGravity(to_bt(g));
    bodies.for_each([&](BodyId, BodyRecord& b) { apply_gravity(b); });
}

// --- colliders ---------------------------------------------------------

ColliderId WorldState::add_collider(BodyId body, const ColliderDef& def, const glm::vec3& pos,
                                    const glm::quat& rot)
{
    BodyRecord* b = nullptr;
    // An invalid id asks for a collider without a body, but the id of a body that has gone gives
    // no collider at all.
    if (body.valid()) {
        b = bodies.get(body);
        if (!b) return {};
    }
    if (def.layer >= kLayerCount) return {};
    if (def.shape == ShapeType::Mesh && b && b->rigid) return {};  // concave shapes cannot move

    auto record = std::make_unique<ColliderRecord>();
    record->shape = build_shape(def, record->mesh);
    if (!record->shape) return {};
    record->def = def;
    record->def.vertices.clear();
    record->def.vertices.shrink_to_fit();
    record->def.indices.clear();
    record->def.indices.shrink_to_fit();
    record->body = b ? body : BodyId{};
    record->world_position = pos;
    record->world_rotation = glm::normalize(rot);

    ColliderRecord& c = *record;
    const ColliderId id = colliders.insert(std::move(record));
    // The id travels in the shape's two user indices, which lets collider_of_shape turn a hit or a
    // contact back into a collider.
    c.shape->setUserIndex(static_cast<int>(id.index));
    c.shape->setUserIndex2(static_cast<int>(id.generation));
    if (b) b->colliders.push_back(id);
    // Does nothing for a solid on a moving body; the rebuild below picks that one up instead.
    place_own_object(id, c);
    if (b && b->rigid) rebuild_body(body);
    return id;
}

void WorldState::remove_collider(ColliderId id)
{
    ColliderRecord* c = colliders.get(id);
    // A character's capsule goes only with its character, through destroy_character.
    if (!c || c->character.valid()) return;
    remove_own_object(*c);
    const BodyId body = c->body;
    // Keep the shape alive until the body no longer references it.
    std::unique_ptr<ColliderRecord> keep = colliders.take(id);
    if (BodyRecord* b = bodies.get(body)) {
        erase_id(b->colliders, id);
        rebuild_body(body);
    }
}

void WorldState::place_own_object(ColliderId id, ColliderRecord& c)
{
    const BodyRecord* b = bodies.get(c.body);
    const bool own = !b || !b->rigid || c.def.is_trigger;
    if (!own || !c.def.enabled) return;

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.get());
    object->setWorldTransform(collider_world_pose(c));
    object->setFriction(c.def.friction);
    object->setRestitution(c.def.restitution);
    // The tag is complete before add_object, because adding the object creates its proxy and looks
    // for pairs, which already depend on it.
    c.tag->motion = b ? motion_of(*b) : MotionClass::Static;
    c.tag->owner_body = b ? c.body.index : kNoOwner;
    object->setUserPointer(c.tag.get());
    if (c.def.is_trigger) {
        // Kinematic-flagged and never deactivated, so the trigger keeps
        // detecting sleeping bodies without waking them.
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Being asleep, the object is passed over by updateAabbs, so moving it takes an explicit
        // box update.
        object->forceActivationState(ISLAND_SLEEPING);
    }
    add_object(*object, bit(c.def.layer), matrix.row(c.def.layer));
    c.object = std::move(object);
    note_own_object(c, +1);
    (void)id;
}

void WorldState::remove_own_object(ColliderRecord& c)
{
    if (!c.object) return;
    // Only something that pushes back can hold a body up, so removing a trigger wakes nobody.
    if (c.object->hasContactResponse()) wake_around(*c.object);
    remove_object(*c.object);
    c.object.reset();
    note_own_object(c, -1);
}

// Makes the collider's current definition take effect: its own object is made again, or left out
// if the collider is disabled or now a solid of a moving body, and the moving body is rebuilt to
// match. A character's capsule is only taken out and added again, so its rigid body and pose
// survive.
void WorldState::refresh_collider(ColliderId id)
{
    ColliderRecord* c = colliders.get(id);
    if (!c) return;
    if (c->character.valid()) {
        remove_object(*c->object);
        add_object(*c->object, bit(c->def.layer), matrix.row(c->def.layer));
        c->object->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    remove_own_object(*c);
    place_own_object(id, *c);
    if (const BodyRecord* b = bodies.get(c->body); b && b->rigid) rebuild_body(c->body);
}

// --- joints ------------------------------------------------------------

JointId WorldState::create_fixed_joint(BodyId a, BodyId b)
{
    BodyRecord* ra = bodies.get(a);
    BodyRecord* rb = b.valid() ? bodies.get(b) : nullptr;
    if (!ra || (b.valid() && !rb) || a == b) return {};
    // The first side has to be a rigid body, so a static a changes places with a moving b; two
    // static bodies give no joint.
    if (!ra->rigid && rb && rb->rigid) {
        std::swap(ra, rb);
        std::swap(a, b);
    }
    if (!ra->rigid) return {};
    sync_rigid(*ra);
    if (rb) sync_rigid(*rb);

    btRigidBody& body_a = *ra->rigid;
    btRigidBody& body_b = (rb && rb->rigid) ? *rb->rigid : btTypedConstraint::getFixedBody();
    const btTransform pose_b = (rb && rb->rigid) ? body_b.getWorldTransform() : btTransform::getIdentity();
    btTransform frame_a = btTransform::getIdentity();
    // Records how the two stand at this moment. With b at x = 1 and a at x = 3, both unturned,
    // frame_b lies at x = 2 and the joint holds that distance. Against the world or a static body,
    // pose_b is the identity and frame_b is a's world pose.
    btTransform frame_b = pose_b.inverse() * body_a.getWorldTransform();

    auto record = std::make_unique<JointRecord>();
    record->a = a;
    record->b = rb ? b : BodyId{};
    auto joint = std::make_unique<btFixedConstraint>(body_a, body_b, frame_a, frame_b);
    // Stiffer than Bullet's defaults so chains and cantilevers do not sag.
    for (int axis = 0; axis < 6; ++axis) {
        // An ERP of 0.9 asks for nine tenths of the remaining error to be corrected in a step, and
        // a CFM of 0 allows no give.
        joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
        joint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
    }
    joint->setOverrideNumSolverIterations(40);
    record->constraint = std::move(joint);
    JointRecord& j = *record;
    const JointId id = joints.insert(std::move(record));
    sync_joint(j);
    // Both sides list the joint, a static one too, so destroying either body takes the joint with
    // it.
    ra->joints.push_back(id);
    if (rb) rb->joints.push_back(id);
    body_a.activate(true);
    return id;
}

namespace {

// A frame at `pivot` whose column `column` is `axis`.
btTransform axis_frame(const glm::vec3& pivot, const glm::vec3& axis, int column)
{
    btVector3 a = to_bt(glm::normalize(axis));
    btVector3 p, q;
    btPlaneSpace1(a, p, q);
    btMatrix3x3 basis;
    btVector3 cols[3];
    // btPlaneSpace1 makes p and q so that axis, p and q are right-handed in that order, and
    // filling the columns cyclically keeps that: for column 2 the axis is z, p is x and q is y. A
    // mirrored basis would not be a rotation. The axis must not be zero, as it has to be
    // normalized.
    cols[column] = a;
    cols[(column + 1) % 3] = p;
    cols[(column + 2) % 3] = q;
    basis.setValue(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(), cols[0].z(),
                   cols[1].z(), cols[2].z());
    return btTransform(basis, to_bt(pivot));
}

}  // namespace

JointId WorldState::create_limited_joint(BodyId a, BodyId b, const LimitedJointDef& def)
{
    BodyRecord* ra = bodies.get(a);
    BodyRecord* rb = b.valid() ? bodies.get(b) : nullptr;
    // Unlike the fixed joint, this one does not swap its sides, as pivot and axis are given in a's
    // frame; a itself has to have a rigid body.
    if (!ra || !ra->rigid || (b.valid() && !rb) || a == b) return {};
    sync_rigid(*ra);
    if (rb) sync_rigid(*rb);
    btRigidBody& body_a = *ra->rigid;
    btRigidBody& body_b = (rb && rb->rigid) ? *rb->rigid : btTypedConstraint::getFixedBody();
    const btTransform pose_b = (rb && rb->rigid) ? body_b.getWorldTransform()
                               : rb ? btTransform(to_bt(rb->static_rotation), to_bt(rb->static_position))
                                    : btTransform::getIdentity();
    auto record = std::make_unique<JointRecord>();
    record->a = a;
    record->b = rb ? b : BodyId{};
    if (def.type == LimitedJointType::Cone) {
        const btTransform frame_a = axis_frame(def.pivot, def.axis, 0);  // twist about x
        const btTransform frame_b = pose_b.inverse() * body_a.getWorldTransform() * frame_a;
        auto joint = std::make_unique<btConeTwistConstraint>(body_a, body_b, frame_a, frame_b);
        joint->setLimit(def.swing1, def.swing2, def.twist, 0.9f, 0.3f, 1.0f);
        record->constraint = std::move(joint);
    } else {
        const btTransform frame_a = axis_frame(def.pivot, def.axis, 2);  // turns about z
        const btTransform frame_b = pose_b.inverse() * body_a.getWorldTransform() * frame_a;
        auto joint = std::make_unique<btHingeConstraint>(body_a, body_b, frame_a, frame_b);
        joint->setLimit(def.low, def.high, 0.9f, 0.3f, 1.0f);
        record->constraint = std::move(joint);
    }
    record->constraint->setOverrideNumSolverIterations(20);
    JointRecord& j = *record;
    const JointId id = joints.insert(std::move(record));
    sync_joint(j);
    ra->joints.push_back(id);
    if (rb) rb->joints.push_back(id);
    body_a.activate(true);
    return id;
}

void WorldState::destroy_joint(JointId id)
{
    std::unique_ptr<JointRecord> j = joints.take(id);
    if (!j) return;
    if (j->in_world) world_->removeConstraint(j->constraint.get());
    for (BodyId side : {j->a, j->b}) {
        if (BodyRecord* b = bodies.get(side)) {
            // world_joints counts only joints in the solver, so it is lowered under the same
            // condition as the removal above.
            if (j->in_world) --b->world_joints;
            erase_id(b->joints, id);
            // A sleeping body that the joint held up would otherwise stay where it is.
            if (b->rigid) b->rigid->activate(true);
        }
    }
}

// --- characters --------------------------------------------------------

CharacterId WorldState::create_character(const CharacterDef& def)
{
    if (!(def.radius > 0.0f) || def.layer >= kLayerCount || !(def.skin >= 0.0f)) return {};
    ColliderDef cdef;
    cdef.shape = ShapeType::Capsule;
    cdef.radius = def.radius;
    // Never shorter than its two caps: radius 0.5 with height 0.8 gives 1.0. The corrected height
    // is also written to the character's definition, so the two agree.
    cdef.height = std::max(def.height, 2.0f * def.radius);
    cdef.layer = def.layer;
    cdef.user_data = def.user_data;

    auto record = std::make_unique<ColliderRecord>();
    record->shape = build_shape(cdef, record->mesh);
    if (!record->shape) return {};
    record->def = cdef;
    ColliderRecord& c = *record;
    const ColliderId cid = colliders.insert(std::move(record));
    c.shape->setUserIndex(static_cast<int>(cid.index));
    c.shape->setUserIndex2(static_cast<int>(cid.generation));

    auto character = std::make_unique<CharacterRecord>();
    character->def = def;
    character->def.height = cdef.height;
    character->collider = cid;
    const CharacterId id = characters.insert(std::move(character));
    c.character = id;
    c.tag->motion = MotionClass::Character;
    c.tag->owner_character = id.index;
    c.tag->owner_character_generation = id.generation;

    // A kinematic body: Bullet derives its velocity from each move, so it
    // shoves dynamic bodies it walks into.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    auto rigid = std::make_unique<btRigidBody>(info);
    // A mass of 0 makes Bullet flag the body static. The flag is swapped before the body is added,
    // since it would otherwise be missing from the non-static list that saveKinematicState walks.
    rigid->setCollisionFlags((rigid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    const btTransform pose(btQuaternion::getIdentity(), to_bt(def.position));
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
    rigid->setUserPointer(c.tag.get());
    rigid->setFriction(0.0f);
    add_object(*rigid, bit(cdef.layer), matrix.row(cdef.layer));
    rigid->forceActivationState(DISABLE_DEACTIVATION);
    c.object = std::move(rigid);
    return id;
}

// Does directly what remove_collider refuses for a character: the rigid body leaves the world
// before the collider's record, and with it the shape, is freed.
void WorldState::destroy_character(CharacterId id)
{
    std::unique_ptr<CharacterRecord> ch = characters.take(id);
    if (!ch) return;
    if (ColliderRecord* c = colliders.get(ch->collider)) {
        if (c->object) {
            wake_around(*c->object);
            remove_object(*c->object);
            c->object.reset();
        }
    }
    colliders.take(ch->collider);
}

// --- lookups -----------------------------------------------------------

ColliderId WorldState::collider_of_shape(const btCollisionShape* shape) const
{
    // The user index is -1 on shapes that were given no id, such as a body's compound. An id whose
    // collider has gone also ends in the null id.
    if (!shape || shape->getUserIndex() < 0) return {};
    const ColliderId id{static_cast<std::uint32_t>(shape->getUserIndex()),
                        static_cast<std::uint32_t>(shape->getUserIndex2())};
    return colliders.get(id) ? id : ColliderId{};
}

ColliderId WorldState::collider_of(const btCollisionObject* object, int child_index) const
{
    if (!object) return {};
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        if (n == 0) return {};
        // An index that names no child falls back to the first one, which then answers for the
        // whole object.
        if (child_index < 0 || child_index >= n) child_index = 0;
        shape = compound->getChildShape(child_index);
    }
    return collider_of_shape(shape);
}

ColliderId WorldState::collider_of(const btCollisionObjectWrapper* wrap) const
{
    if (!wrap) return {};
    // If the wrapper holds a collider's own shape, its id is exact. For other shapes, such as one
    // triangle of a mesh, the object and the child index decide.
    const ColliderId direct = collider_of_shape(wrap->getCollisionShape());
    if (direct.valid()) return direct;
    return collider_of(wrap->getCollisionObject(), wrap->m_index);
}

// Needs a manifold with at least one contact: point 0 stands for the whole manifold, and `side`
// picks which of its two objects is asked about.
ColliderId WorldState::collider_of(const btPersistentManifold& m, int side) const
{
    const btCollisionObject* object = side == 0 ? m.getBody0() : m.getBody1();
    const btManifoldPoint& p = m.getContactPoint(0);
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || !shape->isCompound() || !world_->is_predictive(&m)) return collider_of(object, side == 0 ? p.m_index0 : p.m_index1);
    // A contact Bullet predicted for a fast body names no child of a compound: the struck child is
    // the one nearest the point where the swept body meets it.
    const btVector3 at = side == 0 ? p.m_positionWorldOnA : p.m_positionWorldOnB;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    int best = -1;
    btScalar best_distance = BT_LARGE_FLOAT;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        // The distance test takes convex shapes only. If no child qualifies, best stays -1 and
        // collider_of falls back to the first child.
        if (!child->isConvex()) continue;
        btGjkEpaSolver2::sResults r;
        // Negative inside the child, so the child that the point lies deepest in wins; at an equal
        // distance the earlier child stays.
        const btScalar d = btGjkEpaSolver2::SignedDistance(at, 0, static_cast<const btConvexShape*>(child),
                                                           object->getWorldTransform() * compound->getChildTransform(i), r);
        if (d < best_distance) best_distance = d, best = i;
    }
    return collider_of(object, best);
}

LayerMask WorldState::layer_bit(ColliderId id) const
{
    const ColliderRecord* c = colliders.get(id);
    // A collider that has gone gives 0, which matches no layer mask.
    return c ? bit(c->def.layer) : 0u;
}

}  // namespace ef::phys
