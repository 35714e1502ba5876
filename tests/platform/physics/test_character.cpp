/*
 * Checks a capsule character that the caller moves by a displacement each frame, against floors,
 * walls, steps, ramps, crates and triggers. The fixture builds a world with a floor and one
 * character standing on it, and the walker plays the caller's part by keeping the vertical speed,
 * moving the character and then stepping the world. Most tests add one obstacle, walk into it and
 * compare the position with the obstacle's face less the capsule's radius. Some query or move the
 * character through the world directly, without the walker.
 */
#include <gtest/gtest.h>

#include "support/param_name.h"

#include <cmath>
#include <vector>

#include "physics_test_support.h"

namespace ef::phys::test {
namespace {

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kSkin = 0.02f;
// 0.9 + 0.02 = 0.92: the capsule rests a skin's width above the surface, not on it.
constexpr float kStandY = kHeight * 0.5f + kSkin;  // centre height on a floor at y=0

// The game's side of the contract: it owns vertical velocity and gravity.
struct Walker {
    // Held by reference, so a walker must not outlive the fixture's world.
    PhysicsWorld& w;
    CharacterId id;
    float gravity = 9.81f;
    float vy = 0.0f;
    MoveResult last;

    // Gravity is added before the move, so even a standing character is pressed down a little each
    // frame and finds the floor again. The world steps after the move, so its events reflect the
    // new position.
    MoveResult frame(glm::vec3 horizontal_velocity)
    {
        vy -= gravity * kDt;
        last = w.move_character(id, glm::vec3(horizontal_velocity.x, vy, horizontal_velocity.z) * kDt);
        // Without this reset the speed would keep growing while standing, and the character would
        // leave a ledge already falling fast. Upward speed is left alone.
        if (last.grounded && vy < 0.0f) vy = 0.0f;
        w.step(kDt);
        return last;
    }

    void walk(glm::vec3 velocity, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) frame(velocity);
    }

    glm::vec3 pos() const { return w.character_position(id); }
};

class CharacterTest : public ::testing::Test {
protected:
    CharacterTest()
    {
        floor_ = add_floor(w_);
        CharacterDef def;
        def.position = {0.0f, kStandY, 0.0f};
        def.radius = kRadius;
        def.height = kHeight;
        def.skin = kSkin;
        id_ = w_.create_character(def);
    }

    // Each call starts a new walker with zero vertical speed on the same character. The values
    // follow the order of the fields.
    Walker walker() { return Walker{w_, id_, 9.81f, 0.0f, {}}; }

    PhysicsWorld w_;
    ColliderId floor_;
    CharacterId id_;
};

TEST_F(CharacterTest, StandsGroundedOnFloor)
{
    Walker p = walker();
    p.walk(glm::vec3(0.0f), 0.5f);
    EXPECT_TRUE(p.last.grounded);
    EXPECT_TRUE(p.last.collided_below);
    EXPECT_NEAR(p.pos().y, kStandY, 0.01f);
}

TEST_F(CharacterTest, SlidesAlongWall)
{
    add_static_box(w_, {2.5f, 1.5f, 0.0f}, {1.0f, 3.0f, 20.0f});  // face at x = 2
    Walker p = walker();
    // Each axis gets about 2.12 units a second, so x would reach 4.2 without the wall. It must
    // stop near 1.6, the face at 2 less the radius, while z goes on to about -4.2.
    p.walk(glm::normalize(glm::vec3(1.0f, 0.0f, -1.0f)) * 3.0f, 2.0f);
    EXPECT_LE(p.pos().x, 2.0f - kRadius + 1e-3f);
    EXPECT_GT(p.pos().x, 2.0f - kRadius - 0.05f);
    EXPECT_LT(p.pos().z, -3.0f);  // kept moving along the wall
    EXPECT_NEAR(p.pos().y, kStandY, 0.01f);
    EXPECT_TRUE(p.last.collided_sides);
}

TEST_F(CharacterTest, FallsOffLedgeWithCallerGravity)
{
    // The fixture's floor extends under the ledge and beyond it, so it would catch the character
    // at once.
    w_.remove_collider(floor_);
    add_static_box(w_, {-5.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});  // ledge edge at x = 0
    add_static_box(w_, {0.0f, -5.5f, 0.0f}, {40.0f, 1.0f, 40.0f});   // ground at y = -5
    w_.set_character_position(id_, {-1.0f, kStandY, 0.0f});
    Walker p = walker();
    // Differs from the walker's default, so the fall shows which gravity is at work: the caller's,
    // with none added by the world.
    p.gravity = 6.75f;

    std::vector<float> fall_speeds;
    bool left_ground = false;
    for (int i = 0; i < 300; ++i) {
        const float before = p.pos().y;
        const MoveResult r = p.frame({2.0f, 0.0f, 0.0f});
        // Stays set once the character is airborne past the edge. Only then are speeds recorded,
        // and the next grounded frame counts as the landing.
        left_ground |= !r.grounded && p.pos().x > 0.0f;
        if (left_ground && !r.grounded) fall_speeds.push_back((before - p.pos().y) / kDt);
        if (left_ground && r.grounded) break;
    }
    ASSERT_GT(fall_speeds.size(), 30u);
    // Speed must grow by the same amount each frame, 6.75 / 60 = 0.1125. The last sample, next to
    // the landing, is left out.
    for (std::size_t i = 1; i + 1 < fall_speeds.size(); ++i)
        EXPECT_NEAR(fall_speeds[i] - fall_speeds[i - 1], 6.75f * kDt, 1e-3f) << "frame " << i;
    EXPECT_TRUE(p.last.grounded);
    EXPECT_NEAR(p.pos().y, -5.0f + kStandY, 0.02f);
}

struct StepCase {
    float height;
    bool climbed;
};

class CharacterSteps : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterSteps, ClimbsOnlyUpToStepHeight)
{
    const float h = GetParam().height;
    // The centre is at half the height, so the step stands on the floor with its top at h. The
    // fixture sets no step limit, so the character's default decides between 0.25 and 0.6.
    add_static_box(w_, {3.0f, h * 0.5f, 0.0f}, {2.0f, h, 10.0f});  // front face at x = 2
    Walker p = walker();
    p.walk({2.0f, 0.0f, 0.0f}, 2.0f);
    if (GetParam().climbed) {
        EXPECT_GT(p.pos().x, 2.5f);
        EXPECT_NEAR(p.pos().y, h + kStandY, 0.02f);
    } else {
        EXPECT_LE(p.pos().x, 2.0f - kRadius + 1e-3f);
        EXPECT_NEAR(p.pos().y, kStandY, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, CharacterSteps,
                         ::testing::Values(StepCase{0.25f, true}, StepCase{0.6f, false}),
                         [](const auto& info) { return ef::test::param_name(info.param.height) + "m"; });

struct RampCase {
    float degrees;
    bool climbed;
};

class CharacterRamps : public CharacterTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(CharacterRamps, SteeperThanSlopeLimitIsAWall)
{
    const float a = glm::radians(GetParam().degrees);
    const float length = 10.0f, thickness = 0.2f;
    const glm::vec3 along(std::cos(a), std::sin(a), 0.0f);
    const glm::vec3 normal(-std::sin(a), std::cos(a), 0.0f);
    const glm::vec3 foot(1.0f, 0.0f, 0.0f);  // where the ramp's top face meets the floor
    // Starts at the foot, goes half the length up the slope and half the thickness down into it.
    // That puts the lower edge of the top face exactly on the floor, with no lip to climb first.
    add_static_box(w_, foot + along * (length * 0.5f) - normal * (thickness * 0.5f), {length, thickness, 6.0f},
                   glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
    Walker p = walker();
    p.walk({3.0f, 0.0f, 0.0f}, 3.0f);
    if (GetParam().climbed)
        EXPECT_GT(p.pos().y, kStandY + 1.5f);
    else
        EXPECT_LT(p.pos().y, kStandY + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Angles, CharacterRamps, ::testing::Values(RampCase{30.0f, true}, RampCase{60.0f, false}),
                         [](const auto& info) { return ef::test::param_name(info.param.degrees) + "deg"; });

TEST_F(CharacterTest, NeverTunnelsThroughThinWallAtSprintSpeed)
{
    add_static_box(w_, {3.0f, 1.5f, 0.0f}, {0.05f, 3.0f, 10.0f});
    Walker p = walker();
    for (int i = 0; i < 120; ++i) {
        p.frame({10.0f, 0.0f, 0.0f});
        // A frame covers about 0.167, over three times the wall's thickness. Checking every frame
        // also catches a character that passes through and is pushed back later.
        ASSERT_LT(p.pos().x, 3.0f - kRadius) << "frame " << i;
    }
    EXPECT_GT(p.pos().x, 3.0f - kRadius - 0.05f);
}

TEST_F(CharacterTest, DynamicBoxInTheWayIsNotPassedThrough)
{
    const BodyId crate = add_dynamic(w_, {3.0f, 0.5f, 0.0f}, box({1.0f, 1.0f, 1.0f}));
    Walker p = walker();
    for (int i = 0; i < 120; ++i) {
        p.frame({3.0f, 0.0f, 0.0f});
        // The crate is free to be pushed, so the gap between centres is checked rather than a
        // fixed place: 0.5 + 0.4 with 0.05 to spare.
        ASSERT_GT(w_.position(crate).x - p.pos().x, 0.5f + kRadius - 0.05f) << "frame " << i;
    }
    bool hit_crate = false;
    for (const ControllerHit& h : p.last.hits) hit_crate |= h.body == crate;
    EXPECT_TRUE(hit_crate);
}

TEST_F(CharacterTest, CapsuleHoldsUpFallingBox)
{
    const BodyId crate = add_dynamic(w_, {0.0f, 3.0f, 0.0f}, box({0.5f, 0.5f, 0.5f}));
    // The character is never moved here; only the world steps. The capsule must hold the box by
    // itself, with its top at 0.92 + 0.9 = 1.82.
    run(w_, 2.0f);
    EXPECT_GT(w_.position(crate).y, kStandY + kHeight * 0.5f);
}

TEST_F(CharacterTest, RaysAndOverlapsHitTheCapsule)
{
    const auto hit = w_.raycast({-5.0f, kStandY, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, w_.character_collider(id_));
    EXPECT_EQ(w_.collider_character(hit->collider), id_);
    // The capsule belongs to a character, not a body, so the hit has no body and the owner is
    // found through the collider.
    EXPECT_FALSE(hit->body.valid());
    EXPECT_NEAR(hit->distance, 5.0f - kRadius, 5e-3f);
    EXPECT_EQ(w_.overlap_sphere({0.0f, kStandY, 0.3f}, 0.2f), std::vector<ColliderId>{w_.character_collider(id_)});
}

TEST_F(CharacterTest, TriggersDetectItButDoNotBlockIt)
{
    const ColliderId volume = w_.add_collider({}, trigger(box({1.0f, 3.0f, 4.0f})), {2.0f, 1.5f, 0.0f});
    Walker p = walker();
    int enters = 0;
    CharacterId seen;
    for (int i = 0; i < 120; ++i) {
        p.frame({3.0f, 0.0f, 0.0f});
        for (const TriggerEvent& e : w_.trigger_enters())
            if (e.trigger == volume) ++enters, seen = e.other_character;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(seen, id_);
    EXPECT_GT(p.pos().x, 4.0f);
}

TEST_F(CharacterTest, PushedOutOfOverlappingGeometry)
{
    add_static_box(w_, {1.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 4.0f});  // face at x = 0.5
    w_.set_character_position(id_, {0.3f, kStandY, 0.0f});         // 0.2 deep
    // A move of zero length still has to resolve the overlap, and sideways only: the height must
    // not change.
    w_.move_character(id_, glm::vec3(0.0f));
    EXPECT_LE(w_.character_position(id_).x, 0.5f - kRadius + 1e-3f);
    EXPECT_NEAR(w_.character_position(id_).y, kStandY, 0.01f);
}

TEST_F(CharacterTest, DestroyedCharacterLeavesNoCollider)
{
    const ColliderId capsule = w_.character_collider(id_);
    w_.destroy_character(id_);
    EXPECT_FALSE(w_.exists(id_));
    EXPECT_FALSE(w_.exists(capsule));
    // Using a dead id is harmless and gives an empty result. The ray below is the one that hits
    // the capsule in the query test, so a miss means its collider is gone.
    EXPECT_TRUE(w_.move_character(id_, {1.0f, 0.0f, 0.0f}).hits.empty());
    EXPECT_FALSE(w_.raycast({-5.0f, kStandY, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f));
}

}  // namespace
}  // namespace ef::phys::test
