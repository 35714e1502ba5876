/*
 * Moves a character capsule by a displacement, using convex sweeps against the world rather than
 * the solver. A move first pushes the capsule out of solids, then tries the horizontal part raised
 * by a step height and drops it again, and repeats from the same start without the raise if it
 * landed on something too steep. Contacts met on the way gather in the result. The grounded flag
 * is kept on the character record, because the next move reads it to decide whether stepping up is
 * allowed.
 */
#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"
#include "platform/physics/scene_queries.h"
#include "platform/physics/world_state.h"

namespace ef::phys {

using bullet::to_glm;

namespace {

// Each pass spends one sweep and ends at one surface; motion still left after the last pass is
// dropped.
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
const btVector3 kUp(0, 1, 0);
// cos(75 deg): edge contacts further up the hemisphere cannot be stood on.
constexpr float kMinFootingNormalY = 0.26f;

// Keeps the nearest blocking hit of a capsule sweep. The collider stays invalid until a hit is
// accepted, which is how sweep() tells a hit from a miss.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const WorldState& s, const btCollisionObject& self, LayerMask m, const btVector3& d)
        : state(s), self(self), mask(m), dir(d) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return query_accepts(proxy, mask, false, &self);
    }

    // Returning the unchanged closest fraction rejects a hit, so a surface that is filtered out
    // does not shorten the sweep for those behind it.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override
    {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching surfaces we move along or away from do not block.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        // The index selects the collider within the object that was hit; -1 stands in when Bullet
        // gives no shape info. The layer is then tested again for that collider, since
        // needsCollision only judged the whole object.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderId id = state.collider_of(r.m_hitCollisionObject, child);
        if (!id.valid() || (state.layer_bit(id) & mask) == 0) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n.normalized();
        point = r.m_hitPointLocal;  // world space for convex casts
        collider = id;
        return m_closestHitFraction;
    }

    const WorldState& state;
    const btCollisionObject& self;
    LayerMask mask;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    ColliderId collider;
};

// Deepest penetration of the capsule into solid geometry.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject& self, LayerMask m) : self(self), mask(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return query_accepts(proxy, mask, false, &self);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        const float d = cp.getDistance();
        // Distances are negative inside a solid, so the smaller one is deeper. Starting at -1e-4
        // leaves mere touching alone, and the normal then stays zero.
        if (d >= depth) return 0;
        depth = d;
        // Bullet's normal on B points towards A.
        normal = w0->getCollisionObject() == &self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }

    const btCollisionObject& self;
    LayerMask mask;
    float depth = -1e-4f;
    btVector3 normal{0, 0, 0};
};

}  // namespace

// The capsule's object must be a btRigidBody and its shape convex, as neither cast is checked.
// Mask, slope and skin are read once here, so later changes to the definition do not reach this
// mover, while step_height is read on each move. A limit of 45 degrees gives a cosine of about
// 0.707.
CharacterMover::CharacterMover(WorldState& state, const SceneQueries& queries, CharacterRecord& character,
                               ColliderRecord& capsule)
    : state_(state),
      queries_(queries),
      character_(character),
      body_(*btRigidBody::upcast(capsule.object.get())),
      shape_(*static_cast<const btConvexShape*>(capsule.shape.get())),
      mask_(character.def.collision_mask & state.matrix.row(character.def.layer)),
      cos_slope_(std::cos(glm::radians(std::clamp(character.def.slope_limit_deg, 0.0f, 90.0f)))),
      skin_(character.def.skin)
{
}

// Turns Bullet's hit fraction into a distance: a hit at 0.25 of a 0.4 m motion is 0.1 m away. The
// skin is not taken off here; callers do that.
CharacterMover::Sweep CharacterMover::sweep(const btVector3& from, const btVector3& motion) const
{
    Sweep s;
    const float length = motion.length();
    if (length < 1e-7f) return s;
    SweepCallback cb(state_, body_, mask_, motion / length);
    const btTransform a(btQuaternion::getIdentity(), from);
    const btTransform b(btQuaternion::getIdentity(), from + motion);
    state_.world().convexSweepTest(&shape_, a, b, cb);
    if (!cb.collider.valid()) return s;
    s.hit = true;
    s.distance = cb.m_closestHitFraction * length;
    s.normal = cb.normal;
    s.point = cb.point;
    s.collider = cb.collider;
    return s;
}

// Sorts the contact by how upright its normal is. With a 45 degree limit, a y of 0.8 counts as
// below, -0.8 as above and 0.3 as a side.
void CharacterMover::record(const Sweep& s, const btVector3& dir, float length, MoveResult& out) const
{
    if (s.normal.y() >= cos_slope_)
        out.collided_below = true;
    else if (s.normal.y() <= -cos_slope_)
        out.collided_above = true;
    else
        out.collided_sides = true;
    ControllerHit hit;
    hit.collider = s.collider;
    if (const ColliderRecord* c = state_.colliders.get(s.collider)) hit.body = c->body;
    hit.point = to_glm(s.point);
    hit.normal = to_glm(s.normal);
    hit.move_direction = to_glm(dir);
    hit.move_length = length;
    out.hits.push_back(hit);
}

bool CharacterMover::walkable(const Sweep& s) const
{
    if (s.normal.y() >= cos_slope_) return true;
    // Contacts near the capsule's equator are sides, never footing.
    if (s.normal.y() <= kMinFootingNormalY) return false;
    // Resting on an edge tilts the sweep normal; the surface under the
    // contact point decides.
    btVector3 away(s.normal.x(), 0, s.normal.z());
    // The normal points from the surface towards the capsule, so stepping 2 cm against its
    // horizontal part puts the ray over the surface instead of past its edge. Starting 5 cm above
    // the contact, the 10 cm ray covers 5 cm to either side of its height.
    if (away.length2() > 1e-8f) away.normalize();
    const btVector3 origin = s.point - away * 0.02f + kUp * 0.05f;
    const auto ground = queries_.raycast(origin, -kUp, 0.1f, mask_, false, &body_);
    return ground && ground->normal.y >= cos_slope_;
}

// Sweeps, stops a skin short of the hit, and turns what is left of the motion along the surface,
// until nothing is left or the passes run out. Returns the final position; the body itself is not
// moved.
btVector3 CharacterMover::slide(btVector3 pos, btVector3 motion, bool steep_as_wall, MoveResult& out) const
{
    btVector3 previous_plane(0, 0, 0);
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = motion.length();
        if (length < 1e-6f) break;
        const btVector3 dir = motion / length;
        // Sweep a skin further so short moves still stop a skin away.
        const Sweep s = sweep(pos, dir * (length + skin_));
        if (!s.hit) {
            pos += motion;
            break;
        }
        // With a skin of 0.02, a hit at 0.30 allows 0.28 of travel. A hit closer than the skin
        // gives 0 rather than a step backwards.
        const float travel = std::clamp(s.distance - skin_, 0.0f, length);
        pos += dir * travel;
        record(s, dir, length, out);

        btVector3 plane = s.normal;
        if (steep_as_wall && plane.y() < cos_slope_) {
            // Too steep to walk: block like a vertical wall, never lift.
            plane.setY(0);
            // A surface facing straight up or down has no horizontal part to act as a wall, so the
            // slide ends here.
            if (plane.length2() < 1e-8f) break;
            plane.normalize();
        }
        // Removes the part that runs into the plane. A rest of (0.72, 0, 0) against the normal
        // (-0.6, 0, 0.8) has a dot of -0.432 and becomes (0.461, 0, 0.346), which runs along the
        // wall.
        btVector3 rest = dir * (length - travel);
        rest -= plane * rest.dot(plane);
        // Skipped on the first pass, when the previous plane is still zero. Between two vertical
        // walls the crease is vertical, so a horizontal rest shrinks to nothing and the capsule
        // stops in the corner instead of jittering between them.
        if (previous_plane.length2() > 0 && rest.dot(previous_plane) < 0) {
            // In a crease: only move along both planes.
            btVector3 crease = previous_plane.cross(plane);
            if (crease.length2() < 1e-8f) break;
            crease.normalize();
            rest = crease * rest.dot(crease);
        }
        previous_plane = plane;
        motion = rest;
    }
    return pos;
}

// Raises the capsule by lift, slides it horizontally, then makes up the height: dy of -0.05 with a
// lift of 0.3 drops 0.35. The body is not touched, so move() can discard the outcome and try
// again.
CharacterMover::Attempt CharacterMover::attempt(const btVector3& start, const btVector3& horizontal, float dy,
                                                float lift) const
{
    Attempt a;
    btVector3 pos = slide(start + kUp * lift, horizontal, true, a.result);
    const float v = dy - lift;
    if (std::abs(v) > 1e-7f) {
        const btVector3 motion(0, v, 0);
        const btVector3 dir = motion / std::abs(v);
        const Sweep s = sweep(pos, dir * (std::abs(v) + skin_));
        if (!s.hit) {
            pos += motion;
        } else {
            const float travel = std::clamp(s.distance - skin_, 0.0f, std::abs(v));
            pos += dir * travel;
            record(s, dir, std::abs(v), a.result);
            if (v < 0) {
                a.landed = true;
                a.walkable = walkable(s);
                if (a.walkable) {
                    // Footing on an edge has a tilted normal that record() may have filed as a
                    // side, so the flag is set from the surface's own verdict.
                    a.result.collided_below = true;
                } else if (lift == 0.0f) {
                    // Slide the rest of the fall down the steep surface.
                    btVector3 rest = dir * (std::abs(v) - travel);
                    // Only without a lift: after a raised attempt lands on a steep surface, move()
                    // throws the attempt away, so sliding on would be wasted.
                    rest -= s.normal * rest.dot(s.normal);
                    pos = slide(pos, rest, false, a.result);
                }
            }
        }
    }
    a.pos = pos;
    return a;
}

// Pushes out along the deepest contact, one per pass, as leaving one solid can enter another. The
// contact test reads the body's own transform, so the origin must be set before each test. A depth
// of -0.03 moves the capsule 0.031, a millimetre clear.
void CharacterMover::depenetrate(btVector3& pos)
{
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        body_.getWorldTransform().setOrigin(pos);
        PenetrationCallback cb(body_, mask_);
        state_.world().contactTest(&body_, cb);
        if (cb.normal.length2() == 0) break;
        pos += cb.normal.normalized() * (-cb.depth + 1e-3f);
    }
}

MoveResult CharacterMover::move(const btVector3& delta)
{
    btVector3 pos = body_.getWorldTransform().getOrigin();
    depenetrate(pos);

    const btVector3 horizontal(delta.x(), 0, delta.z());
    const float dy = delta.y();
    const float step = character_.def.step_height;
    float lift = 0.0f;
    // Step up only from the ground, never while rising.
    if (character_.grounded && step > 0.0f && dy <= 0.0f && horizontal.length2() > 1e-12f) {
        // A low ceiling limits the raise to the free height above, less the skin; with no room the
        // lift is 0 and the move stays flat.
        const Sweep up = sweep(pos, kUp * (step + skin_));
        lift = up.hit ? std::clamp(up.distance - skin_, 0.0f, step) : step;
    }
    Attempt a = attempt(pos, horizontal, dy, lift);
    // Stepping up must end on walkable ground, or steep slopes get climbed.
    if (lift > 0.0f && a.landed && !a.walkable) a = attempt(pos, horizontal, dy, 0.0f);

    MoveResult out = std::move(a.result);
    out.grounded = a.landed && a.walkable;
    if (!out.grounded && dy <= 0.0f) {
        // Finds ground that the attempt did not touch, as when dy is 0 and no vertical sweep was
        // made. With a skin of 0.02 it reaches 0.05 down. It neither moves the capsule nor adds a
        // hit.
        const Sweep probe = sweep(a.pos, -kUp * (2.0f * skin_ + 0.01f));
        out.grounded = probe.hit && walkable(probe);
    }
    character_.grounded = out.grounded;

    // World transform only: Bullet derives the capsule's velocity from it at
    // the next step, which is what pushes dynamic bodies.
    body_.getWorldTransform().setOrigin(a.pos);
    // Must follow the new origin, or the box would be computed from the old pose.
    state_.update_aabb(body_);
    return out;
}

}  // namespace ef::phys
