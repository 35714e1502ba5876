// Kinematic objects sit in a broadphase tree of their own that only other kinematic objects skip.
// Each case below meets a kinematic object in a way only one walk can find: a mover searching
// the kinematic tree, a kinematic mover searching the others, or a query walking all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "physics_test_support.h"
#include "platform/physics/pair_filter.h"
#include "platform/physics/split_broadphase.h"
#include "platform/physics/world_records.h"

namespace ef::phys::test {
namespace {

bool touched(const PhysicsWorld& w, BodyId a, BodyId b)
{
    for (const CollisionEvent& e : w.collision_enters())
        if ((e.body_a == a && e.body_b == b) || (e.body_a == b && e.body_b == a)) return true;
    return false;
}

bool entered(const PhysicsWorld& w, BodyId trigger_body, BodyId other)
{
    for (const TriggerEvent& e : w.trigger_enters())
        if (e.trigger_body == trigger_body && e.other_body == other) return true;
    return false;
}

struct StillCase {
    const char* name;
    std::uint64_t group;  // 0: a lone body
    bool trigger;
};

class StillKinematic : public ::testing::TestWithParam<StillCase> {};

// The kinematic side rests while a ball flies into it: only the ball's search of the kinematic
// tree can pair them. Rays and overlaps must find it there too.
TEST_P(StillKinematic, IsMetByAMovingBallAndFoundByQueries)
{
    const StillCase& p = GetParam();
    PhysicsWorld w;
    const ColliderDef shape = box({1.0f, 2.0f, 1.0f});
    const BodyId still = add_kinematic(w, {0, 1, 0}, p.trigger ? trigger(shape) : shape, p.group);
    const ColliderId part = w.body_colliders(still)[0];
    for (int i = 0; i < 3; ++i) w.step(kDt);  // settled into the broadphase's resting state

    w.set_queries_hit_triggers(true);
    const auto hit = w.raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, part);
    const std::vector<ColliderId> near = w.overlap_sphere({0.8f, 1, 0}, 0.5f);
    EXPECT_NE(std::find(near.begin(), near.end(), part), near.end());
    w.set_queries_hit_triggers(false);

    const BodyId ball = add_dynamic(w, {-4, 1, 0}, sphere(0.2f), false);
    w.set_velocity(ball, {8, 0, 0});
    bool met = false;
    for (int i = 0; i < 60 && !met; ++i) {
        w.step(kDt);
        met = p.trigger ? entered(w, still, ball) : touched(w, still, ball);
    }
    EXPECT_TRUE(met);
    if (!p.trigger) {
        EXPECT_LT(w.position(ball).x, -0.5f) << "passed through";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StillKinematic,
                         ::testing::Values(StillCase{"Grouped", 7, false}, StillCase{"Lone", 0, false},
                                           StillCase{"LoneTrigger", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A posed figure walked through the room: its search of the other trees finds a sleeping box,
// which it shoves, and a static trigger, which notices it.
TEST(MovingKinematic, ShovesASleepingBoxAndEntersAStaticTrigger)
{
    PhysicsWorld w;
    add_floor(w);
    const BodyId crate = add_dynamic(w, {0, 0.5f, 0}, box({1, 1, 1}));
    run(w, 4.0f);
    ASSERT_TRUE(w.is_sleeping(crate));
    const ColliderId zone = w.add_collider({}, trigger(box({1, 3, 1})), {4, 1.5f, 0});
    w.step(kDt);
    const BodyId figure = add_kinematic(w, {-3, 1.05f, 0}, box({0.5f, 2, 0.5f}), 7);

    bool shoved = false, noticed = false;
    for (int i = 0; i < 100; ++i) {
        w.set_pose(figure, w.position(figure) + glm::vec3(0.08f, 0, 0), w.rotation(figure));
        w.step(kDt);
        shoved = shoved || touched(w, figure, crate);
        for (const TriggerEvent& e : w.trigger_enters())
            noticed = noticed || (e.trigger == zone && e.other_body == figure);
    }
    EXPECT_TRUE(shoved);
    EXPECT_GT(w.position(crate).x, 1.0f) << "the figure's blow did not land";
    EXPECT_TRUE(noticed);
}

// A limb let go turns dynamic and must then land on another, still posed figure.
TEST(ReleasedLimb, LandsOnAnotherPosedFigure)
{
    PhysicsWorld w;
    const BodyId below = add_kinematic(w, {0, 0, 0}, box({2, 0.5f, 2}), 1);
    const BodyId limb = add_kinematic(w, {0, 2, 0}, box({0.4f, 0.4f, 0.4f}), 2);
    for (int i = 0; i < 3; ++i) w.step(kDt);
    ASSERT_TRUE(w.set_kinematic(limb, false));
    bool met = false;
    for (int i = 0; i < 120; ++i) {
        w.step(kDt);
        met = met || touched(w, below, limb);
    }
    EXPECT_TRUE(met);
    EXPECT_GT(w.position(limb).y, 0.3f) << "fell through";
}

// Removing the kinematic side leaves nothing behind: what rested on it falls, rays pass.
class RemovedKinematic : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RemovedKinematic, LeavesNoPairAndNoQueryHit)
{
    PhysicsWorld w;
    const BodyId shelf = add_kinematic(w, {0, 0, 0}, box({2, 0.5f, 2}), GetParam());
    const BodyId crate = add_dynamic(w, {0, 0.75f, 0}, box({0.5f, 0.5f, 0.5f}));
    run(w, 0.5f);
    ASSERT_NEAR(w.position(crate).y, 0.5f, 0.05f);
    w.destroy_body(shelf);
    for (int i = 0; i < 30; ++i) {
        w.step(kDt);
        for (const CollisionEvent& e : w.collision_enters()) ASSERT_TRUE(e.body_a != shelf && e.body_b != shelf);
    }
    EXPECT_LT(w.position(crate).y, -0.5f);
    EXPECT_FALSE(w.raycast({1.5f, 3, 1.5f}, {0, -1, 0}, 10));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedKinematic, ::testing::Values(0, 7));

// The broadphase alone against Bullet's, both driven through the same moves, class changes and
// removals: every live pair the filter let in must be the same, and every leaf the same box.
struct Item {
    btCollisionObject object;
    ObjectTag tag;
    btBroadphaseProxy* split = nullptr;
    btBroadphaseProxy* plain = nullptr;
    btVector3 lo, hi;
};

using PairSet = std::set<std::pair<int, int>>;

// Pairs whose leaves meet. Bullet's clean-up drops pairs whose leaves parted at its own pace, which
// differs between the two (it follows how many pairs were searched), so stale ones are left out.
PairSet live_pairs(btDbvtBroadphase& bp)
{
    PairSet out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
        if (!Intersect(a->leaf->volume, b->leaf->volume)) continue;
        const int ia = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex();
        const int ib = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex();
        out.insert({std::min(ia, ib), std::max(ia, ib)});
    }
    return out;
}

TEST(SplitBroadphase, FindsTheSamePairsAsBulletsThroughMovesClassChangesAndRemovals)
{
    PairFilter filter;
    btHashedOverlappingPairCache split_pairs, plain_pairs;
    split_pairs.setOverlapFilterCallback(&filter);
    plain_pairs.setOverlapFilterCallback(&filter);
    SplitBroadphase split(&split_pairs);
    btDbvtBroadphase plain(&plain_pairs);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MotionClass classes[] = {MotionClass::Static,    MotionClass::Dynamic,   MotionClass::Kinematic,
                                   MotionClass::Kinematic, MotionClass::Kinematic, MotionClass::Character};
    std::vector<std::unique_ptr<Item>> items(80);
    auto place = [&](int i) {
        auto it = std::make_unique<Item>();
        it->tag.motion = classes[rng() % 6];
        it->tag.owner_body = static_cast<std::uint32_t>(i % 70);  // a few share an owner
        it->object.setUserPointer(&it->tag);
        it->object.setUserIndex(i);
        if (rng() % 8 == 0) it->object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const btVector3 c(unit(rng) * 12, unit(rng) * 4, unit(rng) * 12);
        const btVector3 e(0.3f + unit(rng), 0.3f + unit(rng), 0.3f + unit(rng));
        it->lo = c - e;
        it->hi = c + e;
        it->split = split.createProxy(it->lo, it->hi, 0, &it->object, 1, -1, nullptr);
        it->plain = plain.createProxy(it->lo, it->hi, 0, &it->object, 1, -1, nullptr);
        items[static_cast<std::size_t>(i)] = std::move(it);
    };
    for (int i = 0; i < 80; ++i) place(i);

    int kinematic_pairs_seen = 0, reclassified = 0;
    for (int step = 0; step < 200; ++step) {
        for (int i = 0; i < 80; ++i) {
            Item& it = *items[static_cast<std::size_t>(i)];
            const float roll = unit(rng);
            if (roll < 0.01f) {  // gone, and another in its place
                split.destroyProxy(it.split, nullptr);
                plain.destroyProxy(it.plain, nullptr);
                place(i);
            } else if (roll < 0.03f) {
                // A posed body let go, or a body taken over by a pose, kept in the broadphase: as
                // the world state does, its pairs go (the filter passed them for the old class).
                it.tag.motion = it.tag.motion == MotionClass::Kinematic ? MotionClass::Dynamic : MotionClass::Kinematic;
                split_pairs.removeOverlappingPairsContainingProxy(it.split, nullptr);
                plain_pairs.removeOverlappingPairsContainingProxy(it.plain, nullptr);
                split.reclassify(it.split);
                ++reclassified;
            } else if (it.tag.motion != MotionClass::Static && roll < 0.5f) {
                // Mostly small steps (inside the fattened leaf or just out of it), now and then a jump.
                const float reach = roll < 0.06f ? 6.0f : 0.15f;
                const btVector3 d((unit(rng) - 0.5f) * reach, (unit(rng) - 0.5f) * reach * 0.3f,
                                  (unit(rng) - 0.5f) * reach);
                it.lo += d;
                it.hi += d;
                split.setAabb(it.split, it.lo, it.hi, nullptr);
                plain.setAabb(it.plain, it.lo, it.hi, nullptr);
            }
        }
        split.calculateOverlappingPairs(nullptr);
        plain.calculateOverlappingPairs(nullptr);

        const PairSet want = live_pairs(plain);
        ASSERT_EQ(live_pairs(split), want) << "step " << step;
        for (const auto& [a, b] : want)
            kinematic_pairs_seen += items[static_cast<std::size_t>(a)]->tag.motion == MotionClass::Kinematic ||
                                    items[static_cast<std::size_t>(b)]->tag.motion == MotionClass::Kinematic;
        for (const auto& it : items) {
            const btDbvtVolume& s = static_cast<btDbvtProxy*>(it->split)->leaf->volume;
            const btDbvtVolume& q = static_cast<btDbvtProxy*>(it->plain)->leaf->volume;
            ASSERT_TRUE(s.Mins() == q.Mins() && s.Maxs() == q.Maxs()) << "leaf of " << it->object.getUserIndex();
            ASSERT_EQ(SplitBroadphase::is_kinematic(it->split), it->tag.motion == MotionClass::Kinematic);
        }
    }
    EXPECT_GT(kinematic_pairs_seen, 1000);
    EXPECT_GT(reclassified, 100);

    // A box query sees each leaf once, whichever tree holds it.
    struct Count final : btBroadphaseAabbCallback {
        std::map<int, int> seen;
        bool process(const btBroadphaseProxy* p) override
        {
            ++seen[static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex()];
            return true;
        }
    };
    Count in_split, in_plain;
    split.aabbTest(btVector3(-10, -10, -10), btVector3(30, 30, 30), in_split);
    plain.aabbTest(btVector3(-10, -10, -10), btVector3(30, 30, 30), in_plain);
    EXPECT_EQ(in_split.seen, in_plain.seen);
    EXPECT_EQ(in_split.seen.size(), 80u);

    for (const auto& it : items) {
        split.destroyProxy(it->split, nullptr);
        plain.destroyProxy(it->plain, nullptr);
    }
    EXPECT_EQ(split_pairs.getNumOverlappingPairs(), 0);
    EXPECT_EQ(split.kinematic_count(), 0);
}

}  // namespace
}  // namespace ef::phys::test
