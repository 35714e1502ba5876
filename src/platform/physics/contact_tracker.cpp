/*
 * Turns Bullet's contact manifolds into collision enter events and trigger enter, stay and exit
 * events. Velocities of dynamic bodies are saved before a step, because by the time contacts are
 * collected the solver has changed them. Each collection builds sorted lists of the current pairs,
 * compares them with the lists kept from the previous one, and then swaps them in as the new
 * reference. Solid contacts are taken straight from the manifolds, while trigger pairs are tested
 * again first. Event lists are capped, and what does not fit is counted.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/world_state.h"

namespace ef::phys {

using bullet::to_glm;

namespace {

// The index fills the high half and the generation the low: index 3, generation 2 gives
// 0x0000000300000002. Reusing an index with a new generation thus makes a different key.
std::uint64_t pack(ColliderId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

// Velocity of the collider's owner at a world point, as it was at impact.
btVector3 point_velocity(const WorldState& state, ColliderId collider, const btCollisionObject* object,
                         const btVector3& point)
{
    const ColliderRecord* c = state.colliders.get(collider);
    if (!c) return btVector3(0, 0, 0);
    if (const BodyRecord* b = state.bodies.get(c->body); b && b->rigid) {
        const btVector3 r = point - b->rigid->getCenterOfMassPosition();
        // Adds the turning part to the linear one: spinning at (0, 0, 2) with an offset of (1, 0,
        // 0) gives (0, 2, 0) at that point.
        if (b->def.type == BodyType::Dynamic) return b->pre_step_linear + b->pre_step_angular.cross(r);
        // Bodies that are not dynamic have no saved velocity, so theirs is read now from the
        // object that state names as moving.
        const btRigidBody& moving = *state.moving_object(*b);
        return moving.getVelocityInLocalPoint(point - moving.getCenterOfMassPosition());
    }
    if (const btRigidBody* rb = btRigidBody::upcast(object))  // characters
        return rb->getLinearVelocity();
    return btVector3(0, 0, 0);
}

BodyId body_of(const WorldState& state, ColliderId id)
{
    const ColliderRecord* c = state.colliders.get(id);
    return c ? c->body : BodyId{};
}

CharacterId character_of(const WorldState& state, ColliderId id)
{
    const ColliderRecord* c = state.colliders.get(id);
    return c ? c->character : CharacterId{};
}

// Colliders on the far side of a pair test that really overlap the trigger.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    // Clears the shared list on construction, so only one collector can use it at a time and its
    // results must be read before the next is made.
    OverlapCollector(const WorldState& s, const btCollisionObject& t, BodyId own, std::vector<ColliderId>& out)
        : state(s), trigger(t), own_body(own), found(out)
    {
        found.clear();
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        // A positive distance is a gap, which Bullet can still report as a contact point.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the trigger on either side, so the other wrapper is picked by comparing
        // objects.
        const ColliderId id = state.collider_of(w0->getCollisionObject() == &trigger ? w1 : w0);
        if (!id.valid() || std::find(found.begin(), found.end(), id) != found.end()) return 0;
        // A group's compound can hold the trigger's own body: never a pair, as for separate bodies.
        if (own_body.valid() && body_of(state, id) == own_body) return 0;
        found.push_back(id);
        return 0;
    }

    const WorldState& state;
    const btCollisionObject& trigger;
    BodyId own_body;
    std::vector<ColliderId>& found;  // the tracker's, reused from step to step
};

}  // namespace

// Drops the value once the list holds cap entries, and counts it so the loss can be seen.
template <class T>
void ContactTracker::push_capped(std::vector<T>& out, const T& value, std::uint32_t cap)
{
    if (out.size() >= cap) {
        ++dropped_;
        return;
    }
    out.push_back(value);
}

void ContactTracker::trim(const WorldState& state)
{
    // Solid pairs of colliders gone since the last step would only be dropped by the next one
    // (they make no event). Trigger pairs stay: the next step still tells their exits.
    auto gone = [&](std::uint64_t key) {
        return !state.colliders.get(ColliderId{std::uint32_t(key >> 32), std::uint32_t(key)});
    };
    // Erasing keeps the remaining keys in order, which the binary search in collect() relies on.
    std::erase_if(touching_, [&](const PairKey& k) { return gone(k.a) || gone(k.b); });
    touching_.shrink_to_fit();
    overlapping_.shrink_to_fit();
    enters_.shrink_to_fit();
    trigger_enters_.shrink_to_fit();
    trigger_stays_.shrink_to_fit();
    trigger_exits_.shrink_to_fit();
    touches_ = {};
    now_ = {};
    overlaps_ = {};
    candidates_ = {};
    found_ = {};
}

// Empties the events but not the pairs known to touch or overlap, so contacts that continue are
// not announced again. collect() only appends, so events pile up until this is called.
void ContactTracker::clear_events()
{
    enters_.clear();
    trigger_enters_.clear();
    trigger_stays_.clear();
    trigger_exits_.clear();
    dropped_ = 0;
}

// Has to run before the step that collect() then reports on. Each id listed as dynamic must still
// have a record and a rigid body, as neither is checked.
void ContactTracker::snapshot_velocities(WorldState& state)
{
    // Only dynamic bodies are read at impact (point_velocity): a crowd's kinematic limbs are
    // not visited at all.
    for (BodyId id : state.dynamic_bodies()) {
        BodyRecord& b = *state.bodies.get(id);
        b.pre_step_linear = b.rigid->getLinearVelocity();
        b.pre_step_angular = b.rigid->getAngularVelocity();
    }
}

void ContactTracker::collect(WorldState& state)
{
    // Scratch lists live in the tracker so a steady step allocates nothing; they start with room
    // for a busy level, so a frame that meets a few more pairs than ever before does not grow them.
    if (touches_.capacity() == 0) {
        constexpr std::size_t kPairs = 512;
        touches_.reserve(kPairs);
        now_.reserve(kPairs);
        touching_.reserve(kPairs);
        overlaps_.reserve(kPairs);
        overlapping_.reserve(kPairs);
        candidates_.reserve(kPairs);
        found_.reserve(64);
        enters_.reserve(128);
        trigger_enters_.reserve(128);
        trigger_stays_.reserve(128);
        trigger_exits_.reserve(128);
    }
    std::vector<Touch>& touches = touches_;
    std::vector<TriggerPair>& overlaps = overlaps_;
    auto& candidates = candidates_;
    touches.clear();
    overlaps.clear();
    candidates.clear();

    btCollisionDispatcher& dispatcher = state.dispatcher();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold can exist while the two objects are merely near each other; without points
        // there is no contact.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->getUserPointer() || !o1->getUserPointer()) continue;
        const ColliderId c0 = state.collider_of(*m, 0);
        const ColliderId c1 = state.collider_of(*m, 1);
        if (!c0.valid() || !c1.valid()) continue;

        const bool t0 = !o0->hasContactResponse();
        const bool t1 = !o1->hasContactResponse();
        if (t0 || t1) {
            // Two triggers never form a pair. Otherwise the trigger goes first, which the later
            // loop depends on.
            if (!(t0 && t1)) candidates.push_back(t0 ? std::pair{o0, o1} : std::pair{o1, o0});
            continue;
        }
        // Ordering the two ids gives a pair the same key whichever way round Bullet stores it: (5,
        // 2) and (2, 5) both become (2, 5).
        const bool swapped = pack(c1) < pack(c0);
        touches.push_back({swapped ? PairKey{pack(c1), pack(c0)} : PairKey{pack(c0), pack(c1)}, m, swapped});
    }

    // Two objects can share several manifolds, so equal keys are folded into one event. The order
    // also serves the binary search, now and on the next collection.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
    std::vector<PairKey>& now = now_;
    now.clear();
    for (const Touch& t : touches) {
        // The key is kept even if the event below is dropped for lack of room, so a dropped enter
        // is not reported late on the next step.
        now.push_back(t.key);
        if (std::binary_search(touching_.begin(), touching_.end(), t.key)) continue;
        if (enters_.size() >= state.max_events) {
            ++dropped_;
            continue;
        }
        const btPersistentManifold* m = t.manifold;
        CollisionEvent e;
        // Side A is the manifold's body0: Bullet's normal on B points at it.
        e.collider_a = state.collider_of(*m, 0);
        e.collider_b = state.collider_of(*m, 1);
        e.body_a = body_of(state, e.collider_a);
        e.body_b = body_of(state, e.collider_b);
        e.point_count = static_cast<std::uint32_t>(std::min<int>(m->getNumContacts(), CollisionEvent::kMaxPoints));
        for (std::uint32_t p = 0; p < e.point_count; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(static_cast<int>(p));
            e.points[p] = ContactPoint{to_glm(pt.getPositionWorldOnB()), to_glm(pt.m_normalWorldOnB), pt.getDistance()};
        }
        // Speed of A as seen from B, at the first contact point only: A at (0, -3, 0) hitting a
        // still B gives (0, -3, 0).
        const btVector3 at = m->getContactPoint(0).getPositionWorldOnB();
        e.relative_velocity = to_glm(point_velocity(state, e.collider_a, m->getBody0(), at) -
                                     point_velocity(state, e.collider_b, m->getBody1(), at));
        enters_.push_back(e);
    }
    // The old list ends up in the scratch vector, which is cleared on the next use, so both
    // buffers are reused.
    touching_.swap(now);

    // Manifold points lag and keep near misses: confirm each trigger pair
    // with a fresh narrowphase test at the current poses.
    std::sort(candidates.begin(), candidates.end());
    // Spares a second narrowphase test when several manifolds join the same two objects.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const auto& [trigger_object, other_object] : candidates) {
        const ColliderId trigger = state.collider_of(trigger_object, -1);
        OverlapCollector cb(state, *trigger_object, body_of(state, trigger), found_);
        state.world().contactPairTest(const_cast<btCollisionObject*>(trigger_object),
                                      const_cast<btCollisionObject*>(other_object), cb);
        for (ColliderId other : cb.found) {
            TriggerEvent e{trigger, body_of(state, trigger), other, body_of(state, other), character_of(state, other)};
            // The key is not ordered by id as solid pairs are, since the two sides play different
            // roles.
            overlaps.push_back({PairKey{pack(trigger), pack(other)}, e});
        }
    }
    std::sort(overlaps.begin(), overlaps.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                               [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
                   overlaps.end());
    const auto by_key = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
    for (const TriggerPair& p : overlaps) {
        // A pair that has just begun is listed as a stay as well as an enter.
        push_capped(trigger_stays_, p.event, state.max_events);
        if (!std::binary_search(overlapping_.begin(), overlapping_.end(), p, by_key))
            push_capped(trigger_enters_, p.event, state.max_events);
    }
    // The event stored on the last step is sent, so an exit still carries its ids when a collider
    // has since been removed.
    for (const TriggerPair& p : overlapping_)
        if (!std::binary_search(overlaps.begin(), overlaps.end(), p, by_key))
            push_capped(trigger_exits_, p.event, state.max_events);
    // Must come last: both comparisons above need the previous step's list intact.
    overlapping_.swap(overlaps);
}

}  // namespace ef::phys
