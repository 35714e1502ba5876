/*
 * Runs small physics worlds step by step and checks the trigger and collision events they report.
 * The event lists describe the latest step, so each test reads them between steps: trigger totals
 * are summed by a shared counting helper, while the impact tests stop stepping as soon as a
 * contact appears. The parameterised tests vary the body type, the approach direction or the way a
 * body became dynamic, and expect the same rules to hold. The last tests change the world while
 * its events are being read and overflow the event limit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics_test_support.h"

namespace ef::phys::test {
namespace {

struct TriggerCounts {
    int enters = 0;
    int exits = 0;
    std::vector<int> stays;  // per step
};

// Enters and exits are summed over the whole run, while stays get one entry per step so that a
// caller can look for gaps. The lists must be read after every step, because the next one replaces
// them.
TriggerCounts count_trigger(PhysicsWorld& w, ColliderId trig, int steps)
{
    TriggerCounts c;
    for (int i = 0; i < steps; ++i) {
        w.step(kDt);
        int stays = 0;
        // The comparison adds 1 for a match and 0 otherwise, so events of other triggers do not
        // count.
        for (const TriggerEvent& e : w.trigger_enters()) c.enters += e.trigger == trig;
        for (const TriggerEvent& e : w.trigger_stays()) stays += e.trigger == trig;
        for (const TriggerEvent& e : w.trigger_exits()) c.exits += e.trigger == trig;
        c.stays.push_back(stays);
    }
    return c;
}

TEST(TriggerEvents, EnterOnceStayEveryOverlappingStepNoneAfterLeaving)
{
    PhysicsWorld w;
    // The box is given by full edge lengths, so it reaches 1.0 from the origin; the ball's radius
    // of 0.25 extends the overlap to 1.25.
    const ColliderId trig = w.add_collider({}, trigger(box({2.0f, 2.0f, 2.0f})));
    const BodyId ball = add_dynamic(w, {-3.0f, 0.0f, 0.0f}, sphere(0.25f), false);
    w.set_velocity(ball, {3.0f, 0.0f, 0.0f});

    // Overlaps while |x| < 1.25: from t = 0.583 s to 1.417 s.
    const TriggerCounts c = count_trigger(w, trig, 150);
    EXPECT_EQ(c.enters, 1);
    EXPECT_EQ(c.exits, 1);
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(c.stays.size()); ++i) {
        ASSERT_LE(c.stays[i], 1) << "step " << i;
        if (c.stays[i] == 1) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // Without this stop, a run with no stays would leave first and last at -1 and the loop below
    // would read c.stays[-1].
    ASSERT_GE(first, 0);
    for (int i = first; i <= last; ++i) EXPECT_EQ(c.stays[i], 1) << "gap at step " << i;
    // The ball covers 2.5 units at 3 units per second, about 0.833 s. Entry and exit fall between
    // steps, hence the tolerance of two and a half steps.
    EXPECT_NEAR((last - first + 1) * kDt, 2.5f / 3.0f, 2.5f * kDt);
    EXPECT_TRUE(w.trigger_stays().empty());
}

struct TriggerOtherCase {
    const char* name;
    BodyType other_type;
    glm::vec3 other_position;
    // Also the number of stays expected in the last step, since nothing moves the body out again.
    int expected_enters;
};

class TriggerDetection : public ::testing::TestWithParam<TriggerOtherCase> {};

TEST_P(TriggerDetection, NeedsRealOverlapAndANonStaticSide)
{
    const TriggerOtherCase& p = GetParam();
    PhysicsWorld w;
    const ColliderId trig = w.add_collider({}, trigger(sphere(1.0f)));
    BodyDef def;
    def.type = p.other_type;
    def.position = p.other_position;
    def.use_gravity = false;
    w.add_collider(w.create_body(def), box({0.1f, 0.1f, 0.1f}));
    const TriggerCounts c = count_trigger(w, trig, 5);
    EXPECT_EQ(c.enters, p.expected_enters);
    EXPECT_EQ(c.stays.back(), p.expected_enters);
}

// In the last case the small box spans 0.8 to 0.9 in x and y, within the sphere's bounds of 1.0,
// but its nearest corner is about 1.13 from the centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerDetection,
    ::testing::Values(TriggerOtherCase{"dynamic_inside", BodyType::Dynamic, {0.3f, 0.0f, 0.0f}, 1},
                      TriggerOtherCase{"kinematic_inside", BodyType::Kinematic, {0.3f, 0.0f, 0.0f}, 1},
                      TriggerOtherCase{"static_inside", BodyType::Static, {0.3f, 0.0f, 0.0f}, 0},
                      // Bounding boxes overlap, shapes do not.
                      TriggerOtherCase{"dynamic_in_aabb_only", BodyType::Dynamic, {0.85f, 0.85f, 0.0f}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(TriggerEvents, TriggerOnMovingBodyFollowsItAndToggleTakesEffect)
{
    PhysicsWorld w;
    const BodyId carrier = add_dynamic(w, {-5.0f, 0.0f, 0.0f}, sphere(0.2f), false);
    const ColliderId sensor = w.add_collider(carrier, trigger(sphere(0.5f)));
    const ColliderId target = w.add_collider({}, box({0.5f, 0.5f, 0.5f}));
    // The carrier is moved after its sensor was attached, so an overlap at the origin shows that
    // the sensor went along.
    w.set_position(carrier, {0.0f, 0.0f, 0.0f});
    w.step(kDt);
    // A stay is expected in the very step the overlap begins. A count of one also means the
    // carrier's own solid sphere is not reported to its sensor.
    ASSERT_EQ(w.trigger_stays().size(), 1u);
    EXPECT_EQ(w.trigger_stays()[0].trigger, sensor);
    EXPECT_EQ(w.trigger_stays()[0].other, target);
    EXPECT_EQ(w.trigger_stays()[0].trigger_body, carrier);

    w.set_collider_enabled(sensor, false);
    w.step(kDt);
    EXPECT_TRUE(w.trigger_stays().empty());
    // Disabling the sensor ends its overlap like leaving does: the next step reports an exit.
    EXPECT_EQ(w.trigger_exits().size(), 1u);
}

struct NormalCase {
    const char* name;
    glm::vec3 a_pos, a_vel;
    bool b_dynamic;
    glm::vec3 b_pos, b_vel;
    // Unit vector from B to A; the dot product checks below rely on its length being 1.
    glm::vec3 normal_towards_a;
};

class CollisionNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(CollisionNormal, PointsTowardsEachReceiver)
{
    const NormalCase& p = GetParam();
    PhysicsWorld w;
    w.set_gravity(glm::vec3(0.0f));
    const BodyId a = add_dynamic(w, p.a_pos, sphere(0.5f));
    w.set_velocity(a, p.a_vel);
    const ColliderId ca = w.body_colliders(a)[0];
    ColliderId cb;
    if (p.b_dynamic) {
        const BodyId b = add_dynamic(w, p.b_pos, sphere(0.5f));
        w.set_velocity(b, p.b_vel);
        cb = w.body_colliders(b)[0];
    } else {
        cb = add_static_box(w, p.b_pos, {4.0f, 1.0f, 4.0f});
    }
    // Stops at the first step that reports a contact, so the list still holds it when it is read
    // below.
    for (int i = 0; i < 120 && w.collision_enters().empty(); ++i) w.step(kDt);
    ASSERT_EQ(w.collision_enters().size(), 1u);
    const CollisionEvent& e = w.collision_enters()[0];
    // Either collider may come first in the event, which is why the normals are asked for by
    // collider id.
    ASSERT_TRUE((e.collider_a == ca && e.collider_b == cb) || (e.collider_a == cb && e.collider_b == ca));
    EXPECT_GT(glm::dot(e.normal_for(ca), p.normal_towards_a), 0.99f);
    EXPECT_GT(glm::dot(e.normal_for(cb), -p.normal_towards_a), 0.99f);
    // An id that took no part in the contact yields a zero vector.
    EXPECT_EQ(e.normal_for(ColliderId{}), glm::vec3(0.0f));
    // Approaching at impact: A's velocity relative to B runs against the
    // normal pointing at A.
    EXPECT_LT(glm::dot(e.relative_velocity, e.points[0].normal), -1.0f);
    EXPECT_LE(e.point_count, CollisionEvent::kMaxPoints);
}

// For head_on_x, A moves at 4 and B at -4, so A's velocity relative to B is 8 along x, against a
// normal of -1: the product is -8. Swapping the two sides flips both factors and keeps the sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionNormal,
    ::testing::Values(NormalCase{"onto_static_floor", {0, 2, 0}, {0, -5, 0}, false, {0, 0, 0}, {}, {0, 1, 0}},
                      NormalCase{"head_on_x", {-2, 0, 0}, {4, 0, 0}, true, {2, 0, 0}, {-4, 0, 0}, {-1, 0, 0}},
                      NormalCase{"from_above_dynamic", {0, 3, 0}, {0, -4, 0}, true, {0, 0, 0}, {}, {0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

// The impact velocity is the one before the solver stopped the body, for a body made dynamic
// after it was created and for one whose neighbours came and went first.
enum class ImpactSetup { CreatedDynamic, MadeDynamicLater, OthersDestroyedFirst, BackFromKinematic };

class ImpactVelocity : public ::testing::TestWithParam<ImpactSetup> {};

TEST_P(ImpactVelocity, IsTheVelocityBeforeTheSolver)
{
    PhysicsWorld w;
    w.set_gravity(glm::vec3(0.0f));
    const ColliderId floor = add_floor(w);
    std::vector<BodyId> others;
    // Created before the tested body and placed from x = 10 outwards, clear of its path, so
    // removing some of them changes only what the world stores.
    for (int i = 0; i < 3; ++i) others.push_back(add_dynamic(w, {10.0f + 3.0f * i, 5.0f, 0.0f}, sphere(0.5f), false));
    BodyId b;
    switch (GetParam()) {
    case ImpactSetup::CreatedDynamic: b = add_dynamic(w, {0, 2, 0}, sphere(0.5f), false); break;
    case ImpactSetup::MadeDynamicLater: {
        BodyDef def;
        def.type = BodyType::Kinematic;
        def.position = {0, 2, 0};
        def.use_gravity = false;
        b = w.create_body(def);
        w.add_collider(b, sphere(0.5f));
        // Steps once while the body is still kinematic, so the change to dynamic happens on a body
        // the world has already simulated.
        w.step(kDt);
        ASSERT_TRUE(w.set_kinematic(b, false));
        break;
    }
    case ImpactSetup::OthersDestroyedFirst:
        b = add_dynamic(w, {0, 2, 0}, sphere(0.5f), false);
        w.destroy_body(others[0]);
        w.destroy_body(others[2]);
        break;
    case ImpactSetup::BackFromKinematic:
        b = add_dynamic(w, {0, 2, 0}, sphere(0.5f), false);
        ASSERT_TRUE(w.set_kinematic(b, true));
        w.destroy_body(others[1]);
        w.step(kDt);
        ASSERT_TRUE(w.set_kinematic(b, false));
        break;
    }
    // Set after the setup so that every case reaches the floor at the same speed, whatever
    // happened to the body before.
    w.set_velocity(b, {0, -5, 0});
    const CollisionEvent* hit = nullptr;
    for (int i = 0; i < 120 && !hit; ++i) {
        w.step(kDt);
        // The pointer refers into the world's event list, so the outer loop must end before
        // another step replaces it.
        for (const CollisionEvent& e : w.collision_enters())
            if (e.collider_a == floor || e.collider_b == floor) hit = &e;
    }
    ASSERT_NE(hit, nullptr);
    // The relative velocity is that of body_a against body_b. If the falling body is second, it
    // reads 0 - (-5) = 5, and the sign turns it back to -5.
    const float sign = hit->body_a == b ? 1.0f : -1.0f;
    EXPECT_NEAR(sign * hit->relative_velocity.y, -5.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImpactVelocity,
                         ::testing::Values(ImpactSetup::CreatedDynamic, ImpactSetup::MadeDynamicLater,
                                           ImpactSetup::OthersDestroyedFirst, ImpactSetup::BackFromKinematic));

TEST(CollisionEvents, DestroyingBodiesWhileReadingEventsIsSafe)
{
    PhysicsWorld w;
    add_floor(w);
    BodyDef def;
    // Not zero, so that the 0 read through a stale id later cannot be the old value.
    def.user_data = 77;
    std::vector<BodyId> boxes;
    for (int i = 0; i < 3; ++i) {
        // Boxes one unit wide stand two apart, so they touch only the floor and give exactly three
        // contacts.
        def.position = {i * 2.0f, 0.5f, 0.0f};
        boxes.push_back(w.create_body(def));
        w.add_collider(boxes.back(), box({1.0f, 1.0f, 1.0f}));
    }
    w.step(kDt);
    ASSERT_EQ(w.collision_enters().size(), 3u);

    std::vector<ColliderId> seen;
    for (const CollisionEvent& e : w.collision_enters()) {
        for (BodyId b : {e.body_a, e.body_b})
            if (w.exists(b)) w.destroy_body(b);
        // Read after the bodies are destroyed: the event being visited, and the rest of the list,
        // must outlive them.
        seen.push_back(e.collider_a);
        seen.push_back(e.collider_b);
    }
    for (BodyId b : boxes) {
        EXPECT_FALSE(w.exists(b));
        // A stale id reads as zero or empty instead of the old state; each box stood at y = 0.5,
        // so a leftover position would show.
        EXPECT_EQ(w.position(b), glm::vec3(0.0f));
        EXPECT_EQ(w.body_user_data(b), 0u);
        EXPECT_TRUE(w.body_colliders(b).empty());
    }
    // A new body may reuse a slot; stale ids still do not resolve to it.
    const BodyId fresh = w.create_body(def);
    EXPECT_TRUE(w.exists(fresh));
    for (BodyId b : boxes) EXPECT_NE(b, fresh);
    for (BodyId b : boxes) EXPECT_FALSE(w.exists(b));
    w.destroy_body(boxes[0]);  // second destroy is a no-op
    w.step(kDt);
    EXPECT_TRUE(w.collision_enters().empty());
}

TEST(CollisionEvents, PerStepEventsAreCapped)
{
    PhysicsSettings settings;
    settings.max_events_per_step = 4;
    PhysicsWorld w(settings);
    add_floor(w);
    // Ten boxes each touch the floor in the first step: with a limit of 4, the other 6 are counted
    // as dropped.
    for (int i = 0; i < 10; ++i) add_dynamic(w, {i * 2.0f, 0.5f, 0.0f}, box({1.0f, 1.0f, 1.0f}));
    w.step(kDt);
    EXPECT_EQ(w.collision_enters().size(), 4u);
    EXPECT_EQ(w.dropped_events(), 6u);
}

}  // namespace
}  // namespace ef::phys::test
