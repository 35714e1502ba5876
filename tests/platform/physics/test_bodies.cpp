/*
 * Checks how bodies in a physics world fall, collide, take forces, hold together by joints and
 * switch between simulated and driven motion. Each test builds its own world, steps it at the
 * fixed time step and compares positions, velocities or events with values worked out from the
 * setup. Tests that count collisions read the enter events after each single step, while the
 * others run for a span of time and look at the end state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics_test_support.h"

namespace ef::phys::test {
namespace {

TEST(Bodies, BoxFallsAndRestsOnFloorWithOneCollisionEnter)
{
    PhysicsWorld w;
    const ColliderId floor = add_floor(w);
    const BodyId b = add_dynamic(w, {0.0f, 3.0f, 0.0f}, box({1.0f, 1.0f, 1.0f}));
    int enters = 0;
    // Events are read after every step. A contact that flickered, or an enter repeated while the
    // box rests, would push the count past one.
    for (int i = 0; i < 240; ++i) {
        w.step(kDt);
        for (const CollisionEvent& e : w.collision_enters())
            if (e.collider_a == floor || e.collider_b == floor) ++enters;
    }
    EXPECT_NEAR(w.position(b).y, 0.5f, 0.03f);
    EXPECT_LT(w.speed(b), 0.05f);
    EXPECT_EQ(enters, 1);
}

TEST(Bodies, TrimAfterACrowdKeepsRestingContactsAndFindsNewPairs)
{
    PhysicsWorld w;
    const ColliderId floor = add_floor(w);
    const BodyId rest = add_dynamic(w, {0.0f, 0.5f, 0.0f}, box({1.0f, 1.0f, 1.0f}));
    std::vector<BodyId> crowd;
    // A grid of 10 by 6 unit boxes, 1.5 apart, so neighbours have gaps of 0.5. Integer division
    // picks the row. The first row is at z = 3, clear of the resting box at the origin.
    for (int i = 0; i < 60; ++i)
        crowd.push_back(add_dynamic(w, {float(i % 10) * 1.5f - 7.0f, 0.5f, float(i / 10) * 1.5f + 3.0f},
                                    box({1.0f, 1.0f, 1.0f})));
    run(w, 1.0f);
    // The crowd has to go before the trim, so that the trim finds 60 emptied slots to drop.
    for (BodyId b : crowd) w.destroy_body(b);
    w.trim();
    // The box resting through the trim keeps its contact: no second enter, no jolt.
    const glm::vec3 before = w.position(rest);
    // Counts only the resting box against the floor. The dropped body makes its own enter with the
    // floor, which must not be mistaken for a lost contact.
    int enters = 0;
    // Lands well away from the resting box, so it cannot nudge it and spoil the movement check.
    const BodyId drop = add_dynamic(w, {5.0f, 2.0f, -5.0f}, box({1.0f, 1.0f, 1.0f}));
    for (int i = 0; i < 120; ++i) {
        w.step(kDt);
        for (const CollisionEvent& e : w.collision_enters())
            if ((e.body_a == rest || e.body_b == rest) && (e.collider_a == floor || e.collider_b == floor)) ++enters;
    }
    EXPECT_EQ(enters, 0);
    EXPECT_LT(glm::length(w.position(rest) - before), 0.01f);
    // A body arriving after the trim still lands on the floor.
    EXPECT_NEAR(w.position(drop).y, 0.5f, 0.03f);
    // New bodies take the dropped slots again under generations no old id holds.
    for (int i = 0; i < 60; ++i) add_dynamic(w, {0.0f, 5.0f + float(i), 20.0f}, sphere(0.2f), false);
    for (BodyId b : crowd) EXPECT_FALSE(w.exists(b));
}

TEST(Bodies, ZeroStepMovesNothing)
{
    PhysicsWorld w;
    const BodyId b = add_dynamic(w, {0.0f, 3.0f, 0.0f}, sphere(0.5f));
    // With a velocity set and gravity on, only the zero time step can keep the body in place, so
    // the position is compared exactly.
    w.set_velocity(b, {1.0f, 0.0f, 0.0f});
    w.step(0.0f);
    EXPECT_EQ(w.position(b), glm::vec3(0.0f, 3.0f, 0.0f));
}

// One shot at the wall: whether the body uses continuous collision, and whether its centre should
// end on the near side.
struct CcdCase {
    bool continuous;
    bool stops_before_wall;
};

class FastProjectile : public ::testing::TestWithParam<CcdCase> {};

// Without continuous collision the same shot tunnels: proves the setup is
// really fast enough to skip the wall.
TEST_P(FastProjectile, ThinWallAt200MetresPerSecond)
{
    PhysicsWorld w;
    const float wall_x = 5.0f;
    // The wall is 0.05 thick, from x = 4.975 to 5.025.
    const ColliderId wall = add_static_box(w, {wall_x, 0.0f, 0.0f}, {0.05f, 4.0f, 4.0f});
    BodyDef def;
    def.position = {0.0f, 0.0f, 0.0f};
    def.use_gravity = false;
    def.continuous = GetParam().continuous;
    def.mass = 0.05f;
    const BodyId bullet = w.create_body(def);
    w.add_collider(bullet, sphere(0.05f));
    // At 60 steps a second the bullet covers about 3.33 per step. Its centre goes from 3.33 to
    // 6.67, so no discrete step finds it touching the wall.
    w.set_velocity(bullet, {200.0f, 0.0f, 0.0f});

    bool hit_event = false;
    for (int i = 0; i < 30; ++i) {
        w.step(kDt);
        for (const CollisionEvent& e : w.collision_enters()) hit_event |= e.collider_a == wall || e.collider_b == wall;
    }
    const bool before = w.position(bullet).x < wall_x;
    EXPECT_EQ(before, GetParam().stops_before_wall) << w.position(bullet).x;
    // The enter event is required only of the continuous shot. The discrete one is judged by
    // position alone.
    if (GetParam().continuous) {
        EXPECT_TRUE(hit_event);
    }
}

INSTANTIATE_TEST_SUITE_P(Ccd, FastProjectile, ::testing::Values(CcdCase{true, true}, CcdCase{false, false}),
                         [](const auto& info) { return std::string(info.param.continuous ? "Continuous" : "Discrete"); });

// Falloff is linear, from full strength at the centre to nothing at the radius, and distance is
// taken to the body's centre. With impulse 10 and radius 5, the body at distance 1 gets 8 and the
// one at 3 gets 4. The velocities are read without a step, so the impulse must act at once.
TEST(Bodies, ExplosionPushesAwayWithFalloffAndNothingBeyondRadius)
{
    PhysicsWorld w;
    const glm::vec3 centre(0.0f);
    const BodyId near_body = add_dynamic(w, {1.0f, 0.0f, 0.0f}, sphere(0.2f), false);
    const BodyId mid_body = add_dynamic(w, {0.0f, 0.0f, -3.0f}, sphere(0.2f), false);
    const BodyId far_body = add_dynamic(w, {-6.0f, 0.0f, 0.0f}, sphere(0.2f), false);
    for (BodyId b : {near_body, mid_body, far_body}) w.add_explosion_force(b, 10.0f, centre, 5.0f);

    const glm::vec3 vn = w.velocity(near_body);
    const glm::vec3 vm = w.velocity(mid_body);
    EXPECT_GT(vn.x, 0.0f);
    EXPECT_LT(vm.z, 0.0f);
    EXPECT_NEAR(glm::length(vn), 10.0f * (1.0f - 1.0f / 5.0f), 1e-3f);  // impulse / 1 kg
    EXPECT_NEAR(glm::length(vm), 10.0f * (1.0f - 3.0f / 5.0f), 1e-3f);
    EXPECT_EQ(w.velocity(far_body), glm::vec3(0.0f));
    // Out of range is also reported to the caller through the return value, not only by an
    // unchanged velocity.
    EXPECT_FALSE(w.add_explosion_force(far_body, 10.0f, centre, 5.0f));
}

TEST(Bodies, ExplosionUpwardModifierLiftsLevelBody)
{
    PhysicsWorld w;
    const BodyId b = add_dynamic(w, {2.0f, 0.0f, 0.0f}, sphere(0.2f), false);
    // The body is level with the explosion, so a plain outward push would have no vertical part.
    // Any upward speed comes from the last argument.
    ASSERT_TRUE(w.add_explosion_force(b, 10.0f, glm::vec3(0.0f), 5.0f, 1.0f));
    EXPECT_GT(w.velocity(b).y, 0.5f);
    EXPECT_GT(w.velocity(b).x, 0.0f);
}

TEST(Bodies, FixedJointHoldsBodyToWorldAndToEachOther)
{
    PhysicsWorld w;
    const BodyId a = add_dynamic(w, {0.0f, 5.0f, 0.0f}, box({0.5f, 0.5f, 0.5f}));
    const BodyId b = add_dynamic(w, {1.0f, 5.0f, 0.0f}, box({0.5f, 0.5f, 0.5f}));
    // With a single body the joint ties it to the world. There is no floor here, so only the
    // joints keep the two boxes up: the first hangs from the world and the second from the first.
    ASSERT_TRUE(w.create_fixed_joint(a).valid());
    const JointId ab = w.create_fixed_joint(a, b);
    ASSERT_TRUE(ab.valid());
    run(w, 2.0f);
    EXPECT_NEAR(w.position(a).y, 5.0f, 0.02f);
    EXPECT_NEAR(w.position(b).y, 5.0f, 0.02f);
    EXPECT_NEAR(glm::distance(w.position(a), w.position(b)), 1.0f, 0.02f);

    // Breaking the link between the boxes leaves the second with no support, so it must drop while
    // its id stops being valid.
    w.destroy_joint(ab);
    EXPECT_FALSE(w.exists(ab));
    run(w, 0.5f);
    EXPECT_LT(w.position(b).y, 4.0f);
}

// The box reaches 0.25 up from its centre and the sphere 0.25 down, so at a distance of 1 there is
// a gap of 0.5 between them. Contact therefore cannot hold the distance; the joint must. The check
// on the vertical offset also rules out the pair tipping over.
TEST(Bodies, FixedJointPairFallsAndLandsTogether)
{
    PhysicsWorld w;
    add_floor(w);
    const BodyId a = add_dynamic(w, {0.0f, 3.0f, 0.0f}, box({0.5f, 0.5f, 0.5f}));
    const BodyId b = add_dynamic(w, {0.0f, 4.0f, 0.0f}, sphere(0.25f));
    w.create_fixed_joint(a, b);
    run(w, 3.0f);
    EXPECT_LT(w.position(a).y, 0.6f);
    const glm::vec3 offset = w.position(b) - w.position(a);
    EXPECT_NEAR(glm::length(offset), 1.0f, 0.03f);
    EXPECT_GT(offset.y, 0.95f);
}

TEST(Bodies, KinematicTeleportIsImmediateAndPushesDynamicBodies)
{
    PhysicsWorld w;
    add_floor(w);
    BodyDef kdef;
    kdef.type = BodyType::Kinematic;
    kdef.position = {-2.0f, 0.5f, 0.0f};
    const BodyId pusher = w.create_body(kdef);
    const ColliderId pusher_col = w.add_collider(pusher, box({1.0f, 1.0f, 1.0f}));
    const BodyId crate = add_dynamic(w, {0.0f, 0.5f, 0.0f}, box({1.0f, 1.0f, 1.0f}));
    run(w, 0.5f);

    w.set_position(pusher, {-5.0f, 0.5f, 0.0f});
    EXPECT_EQ(w.position(pusher), glm::vec3(-5.0f, 0.5f, 0.0f));
    // Cast straight down before any step, so it hits only if the teleport has already moved the
    // collider that queries see.
    const auto hit = w.raycast({-5.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, pusher_col);

    w.set_position(pusher, {-2.0f, 0.5f, 0.0f});
    w.step(kDt);  // the teleport back must not launch the crate
    for (int i = 0; i < 60; ++i) {
        // Moves the pusher 2 units a second, from x = -2 to 0 in 60 steps. Its front face ends at
        // 0.5, so a unit crate pushed ahead of it has its centre near 1.
        w.set_position(pusher, {-2.0f + 2.0f * (i + 1) * kDt, 0.5f, 0.0f});
        w.step(kDt);
    }
    EXPECT_GT(w.position(crate).x, 0.8f);
    EXPECT_GT(w.position(crate).x - w.position(pusher).x, 0.9f);
}

TEST(Bodies, FrozenBodyStaysButBlocks)
{
    PhysicsWorld w;
    BodyDef def;
    def.position = {0.0f, 0.0f, 0.0f};
    def.freeze_all = true;
    const BodyId frozen = w.create_body(def);
    w.add_collider(frozen, box({2.0f, 1.0f, 2.0f}));
    const BodyId falling = add_dynamic(w, {0.0f, 2.0f, 0.0f}, box({0.5f, 0.5f, 0.5f}));
    run(w, 2.0f);
    EXPECT_EQ(w.position(frozen), glm::vec3(0.0f));
    // The frozen box has its top at 0.5 and the falling one is 0.25 from centre to face, so it
    // rests at 0.75. Nothing else holds the frozen box up.
    EXPECT_NEAR(w.position(falling).y, 0.75f, 0.03f);

    w.set_freeze_all(frozen, false);
    run(w, 0.5f);
    EXPECT_LT(w.position(frozen).y, -0.5f);
}

TEST(Bodies, KinematicSwitchAndGravityFlag)
{
    PhysicsWorld w;
    const BodyId b = add_dynamic(w, {0.0f, 0.0f, 0.0f}, sphere(0.5f));
    ASSERT_TRUE(w.set_kinematic(b, true));
    run(w, 0.5f);
    EXPECT_EQ(w.position(b), glm::vec3(0.0f));
    ASSERT_TRUE(w.set_kinematic(b, false));
    // Gravity goes off before the next step. The body then stays put only if it gathered no
    // velocity while it was kinematic.
    w.set_use_gravity(b, false);
    run(w, 0.5f);
    EXPECT_NEAR(w.position(b).y, 0.0f, 1e-4f);
    w.set_use_gravity(b, true);
    run(w, 0.5f);
    EXPECT_LT(w.position(b).y, -0.5f);

    BodyDef s;
    s.type = BodyType::Static;
    EXPECT_FALSE(w.set_kinematic(w.create_body(s), true));
}

TEST(Bodies, ForceModesScaleWithMass)
{
    PhysicsWorld w;
    // Without gravity, every change of velocity below comes from the applied forces.
    w.set_gravity(glm::vec3(0.0f));
    const BodyId b = add_dynamic(w, {0.0f, 0.0f, 0.0f}, sphere(0.5f));
    ASSERT_TRUE(w.set_mass(b, 2.0f));
    // A zero mass is refused and the earlier mass of 2 stays, as the next impulse shows: 4 / 2 =
    // 2.
    EXPECT_FALSE(w.set_mass(b, 0.0f));
    w.add_force(b, {4.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(w.velocity(b).x, 2.0f, 1e-4f);
    w.add_force(b, {0.0f, 3.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_NEAR(w.velocity(b).y, 3.0f, 1e-4f);
    // Impulse and velocity change show up at once, but an acceleration needs a step to act. It
    // ignores mass: 60 over 1/60 s adds 1, not 0.5.
    w.add_force(b, {0.0f, 0.0f, 60.0f}, ForceMode::Acceleration);  // 60 m/s^2 for one step
    w.step(kDt);
    EXPECT_NEAR(w.velocity(b).z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace ef::phys::test
