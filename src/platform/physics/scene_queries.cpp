/*
 * Answers ray casts and sphere overlaps against the Bullet world in two passes. The broadphase
 * offers objects whose boxes lie in reach, and a coarse filter drops them by layer group, trigger
 * state or identity. Shapes that remain are tested, and the collider behind a hit is checked
 * against the mask again by its own layer. Ray hits narrow a closest fraction until the nearest
 * accepted one is left; overlap hits set a flag and may fill a list that is sorted and
 * deduplicated at the end. The query sphere is a temporary object on the stack, not added to the
 * world.
 */
#include "platform/physics/scene_queries.h"

#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/world_state.h"

namespace ef::phys {

using bullet::to_glm;

// Coarse test per collision object, shared by rays and overlaps. The filter group can combine the
// layers of several colliders, so passing here does not prove that a particular collider is in the
// mask; the callbacks check that again.
bool query_accepts(const btBroadphaseProxy* proxy, LayerMask mask, bool hit_triggers,
                   const btCollisionObject* exclude)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object || object == exclude || !object->getUserPointer()) return false;
    // Triggers are recognised by their missing contact response, not by a lookup of the collider
    // record.
    if (!hit_triggers && !object->hasContactResponse()) return false;
    return (static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask) != 0;
}

namespace {

struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const WorldState& s, LayerMask m, bool t, const btCollisionObject* e)
        : state(s), mask(m), triggers(t), exclude(e) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return query_accepts(proxy, mask, triggers, exclude);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override
    {
        // For a compound shape Bullet reports the child index in m_triangleIndex. Without local
        // shape info, -1 says there is no child to pick.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderId id = state.collider_of(r.m_collisionObject, child);
        // A body with colliders of bits 4 and 32 has group 36 and passes a mask of 32, yet a hit
        // on the bit 4 collider must be refused here. Returning the unchanged fraction keeps the
        // ray at its current length, so a collider behind the refused one can still be found.
        if (!id.valid() || (state.layer_bit(id) & mask) == 0) return m_closestHitFraction;
        // On equal fractions the hit reported first stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = id;
        // Bullet may give the normal in the object's local frame; only the rotation is applied,
        // since a direction has no position.
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    const WorldState& state;
    LayerMask mask;
    bool triggers;
    const btCollisionObject* exclude;
    // Stays invalid until a hit is accepted; raycast() reads that as a miss.
    ColliderId collider;
    btVector3 normal{0, 0, 0};
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const WorldState& s, const btCollisionObject& q, LayerMask m, bool t, std::vector<ColliderId>* out)
        : state(s), query(q), mask(m), triggers(t), found(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (first_only && any) return false;
        return query_accepts(proxy, mask, triggers, &query);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        // contactTest also reports near misses.
        if (cp.getDistance() > 0.0f) return 0;
        // The query sphere can be on either side of the contact, so the other side is picked by
        // comparing addresses.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &query ? w1 : w0;
        const ColliderId id = state.collider_of(other);
        if (id.valid() && (state.layer_bit(id) & mask) != 0) {
            any = true;
            if (found) found->push_back(id);  // a yes/no question keeps no list
        }
        return 0;
    }

    const WorldState& state;
    const btCollisionObject& query;
    LayerMask mask;
    bool triggers;
    bool first_only = false;
    bool any = false;
    std::vector<ColliderId>* found;
};

// Everything touching a sphere, by broadphase box and then an exact test per shape: boxes,
// spheres and capsules by their closest point to the centre. That skips the penetration solve a
// contact test runs for every shape deep inside the sphere, and a blast among corpses is mostly
// that. Level meshes still take a contact test.
struct SphereOverlap final : btBroadphaseAabbCallback {
    // The cast is unchecked: the query object must already carry a btSphereShape.
    SphereOverlap(const WorldState& s, const btCollisionObject& q, LayerMask m, bool t, OverlapCallback& fallback)
        : state(s), query(q), sphere(*static_cast<const btSphereShape*>(q.getCollisionShape())), mask(m),
          triggers(t), contact(fallback) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        // Once a yes/no query has its answer, the remaining objects cost no shape test. The check
        // is made per object, so the children of a compound are still all tested.
        if (contact.first_only && contact.any) return false;
        if (!query_accepts(proxy, mask, triggers, &query)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // Each child is measured at its own world pose, and its index is passed on so that the
            // hit resolves to that child's collider.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(*object, compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i), i);
        } else {
            test(*object, shape, object->getWorldTransform(), -1);
        }
        return true;
    }

    // Boxes, spheres and capsules (what bodies and limbs are made of) are measured directly.
    int exact(const btCollisionShape* shape, const btTransform& pose) const
    {
        const btVector3 p = pose.invXform(query.getWorldTransform().getOrigin());
        const btScalar r = sphere.getRadius();
        switch (shape->getShapeType()) {
        // Clamping the centre to the box gives its closest point. With half extent 1, a centre at
        // local x = 1.5 and radius 0.5, the gap is 0.5 and 0.25 <= 0.25 touches. A centre inside
        // clamps to itself, giving distance 0.
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                              btClamped(p.z(), -h.z(), h.z()));
            return (p - q).length2() <= r * r;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar reach = r + static_cast<const btSphereShape*>(shape)->getRadius();
            return p.length2() <= reach * reach;
        }
        // A capsule is a segment with a radius. With half height 1, both radii 0.5 and the centre
        // 1.75 up the axis, the closest segment point is at 1, and 0.75 squared is within the
        // reach of 1 squared.
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const int up = capsule->getUpAxis();
            btVector3 q(0, 0, 0);
            q[up] = btClamped(p[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
            const btScalar reach = r + capsule->getRadius();
            return (p - q).length2() <= reach * reach;
        }
        default: return -1;
        }
    }

    void hit(const btCollisionObject& object, int child)
    {
        const ColliderId id = state.collider_of(&object, child);
        if (id.valid() && (state.layer_bit(id) & mask) != 0) {
            contact.any = true;
            if (contact.found) contact.found->push_back(id);
        }
    }

    void test(const btCollisionObject& object, const btCollisionShape* shape, const btTransform& pose, int child)
    {
        if (const int touching = exact(shape, pose); touching >= 0) {
            if (touching) hit(object, child);
            return;
        }
        // A level mesh.
        const_cast<btDiscreteDynamicsWorld&>(state.world())
            .contactPairTest(const_cast<btCollisionObject*>(&query), const_cast<btCollisionObject*>(&object), contact);
    }

    const WorldState& state;
    const btCollisionObject& query;
    const btSphereShape& sphere;
    LayerMask mask;
    bool triggers;
    OverlapCallback& contact;
};

// The radius and centre must match the shape and transform of the query object: the box built here
// picks the candidates, while the exact tests read the object.
void sphere_overlap(const WorldState& state, const btVector3& center, float radius, LayerMask mask, bool hit_triggers,
                    OverlapCallback& cb, const btCollisionObject& query)
{
    SphereOverlap overlap(state, query, mask, hit_triggers, cb);
    const btVector3 r(radius, radius, radius);
    const_cast<btDiscreteDynamicsWorld&>(state.world()).getBroadphase()->aabbTest(center - r, center + r, overlap);
}

}  // namespace

// An explicit choice in the call wins over the world setting, which decides only for UseGlobal.
bool SceneQueries::resolve_triggers(QueryTriggers triggers) const
{
    switch (triggers) {
    case QueryTriggers::Ignore: return false;
    case QueryTriggers::Collide: return true;
    case QueryTriggers::UseGlobal: break;
    }
    return state_.queries_hit_triggers;
}

std::optional<RayHit> SceneQueries::raycast(const btVector3& origin, const btVector3& direction,
                                            float max_distance, LayerMask mask, bool hit_triggers,
                                            const btCollisionObject* exclude) const
{
    // Written as a negation so that a NaN distance is refused too. A direction shorter than about
    // 1e-6 cannot be normalised reliably.
    if (!(max_distance > 0.0f) || direction.length2() < 1e-12f) return std::nullopt;
    const btVector3 dir = direction.normalized();
    const btVector3 to = origin + dir * max_distance;
    RayCallback cb(state_, mask, hit_triggers, exclude);
    state_.world().rayTest(origin, to, cb);
    if (!cb.collider.valid()) return std::nullopt;
    RayHit hit;
    hit.collider = cb.collider;
    if (const ColliderRecord* c = state_.colliders.get(cb.collider)) hit.body = c->body;
    // The fraction runs along the segment of length max_distance: 0.25 of 10 m gives 2.5 m,
    // whatever length the direction came in with.
    hit.distance = cb.m_closestHitFraction * max_distance;
    hit.point = to_glm(origin + dir * hit.distance);
    // A zero normal cannot be normalised, so the hit then faces back along the ray.
    hit.normal = to_glm(cb.normal.length2() > 0 ? cb.normal.normalized() : -dir);
    return hit;
}

bool SceneQueries::any_overlap_sphere(const btVector3& center, float radius, LayerMask mask, bool hit_triggers) const
{
    if (!(radius > 0.0f)) return false;
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
    // The null list means that hits only set the flag.
    OverlapCallback cb(state_, query, mask, hit_triggers, nullptr);
    cb.first_only = true;
    sphere_overlap(state_, center, radius, mask, hit_triggers, cb, query);
    return cb.any;
}

void SceneQueries::overlap_sphere(const btVector3& center, float radius, LayerMask mask, bool hit_triggers,
                                  bool first_only, std::vector<ColliderId>& out) const
{
    // Clearing comes before the radius check, so a bad radius leaves an empty result rather than
    // that of an earlier query.
    out.clear();
    if (!(radius > 0.0f)) return;
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
    OverlapCallback cb(state_, query, mask, hit_triggers, &out);
    // Even with first_only the list can hold more than one id, as several children of one compound
    // may be hit.
    cb.first_only = first_only;
    sphere_overlap(state_, center, radius, mask, hit_triggers, cb, query);
    // unique() drops only neighbouring duplicates, so the sort must come first: ids 7, 3, 7 become
    // 3, 7, 7 and then 3, 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace ef::phys
