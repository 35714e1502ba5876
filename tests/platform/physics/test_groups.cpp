// Kinematic bodies of one group share a broadphase entry; everything a query or a contact reports
// must still name the member that was struck, follow its latest pose, and let members go dynamic.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace ef::phys::test {
namespace {

constexpr std::uint64_t kFigure = 7;

// A posed figure: legs, torso and head stacked on the y axis, joined, all kinematic in one group.
struct Figure {
    PhysicsWorld w;
    std::array<BodyId, 3> body;
    std::array<ColliderId, 3> part;
    JointId neck;

    explicit Figure(glm::vec3 at = {0, 0, 0})
    {
        add_floor(w);
        const std::array<glm::vec3, 3> offset{glm::vec3(0, 0.5f, 0), glm::vec3(0, 1.5f, 0), glm::vec3(0, 2.3f, 0)};
        const std::array<ColliderDef, 3> shape{box({0.4f, 1.0f, 0.3f}), box({0.6f, 1.0f, 0.4f}), sphere(0.25f)};
        for (int i = 0; i < 3; ++i) {
            BodyDef d;
            d.type = BodyType::Kinematic;
            d.position = at + offset[i];
            d.group = kFigure;
            body[i] = w.create_body(d);
            part[i] = w.add_collider(body[i], shape[i]);
        }
        LimitedJointDef j;
        j.pivot = {0, -0.3f, 0};
        neck = w.create_limited_joint(body[2], body[1], j);
        w.create_limited_joint(body[1], body[0], j);
    }
    // Moves the whole figure the way an animation would: every member posed on its own.
    void pose(glm::vec3 shift)
    {
        for (BodyId b : body) w.set_pose(b, w.position(b) + shift, w.rotation(b));
    }
};

struct Aim {
    const char* name;
    int part;
    float height;
};

class GroupedFigure : public ::testing::TestWithParam<Aim> {};

TEST_P(GroupedFigure, RaysAndFastBodiesNameTheStruckMemberAtItsLatestPose)
{
    const Aim a = GetParam();
    Figure f;
    f.w.step(kDt);
    f.pose({3, 0, 0});  // no step between the move and the ray: the ray must see it anyway

    const auto hit = f.w.raycast({3, a.height, 5}, {0, 0, -1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, f.part[a.part]);
    EXPECT_EQ(hit->body, f.body[a.part]);
    EXPECT_FALSE(f.w.raycast({0, a.height, 5}, {0, 0, -1}, 20)) << "the old pose still answers";

    // Too fast to touch in any one step: only the contact Bullet predicts for it can report it.
    BodyDef d;
    d.position = {3, a.height, 4};
    d.use_gravity = false;
    d.continuous = true;
    const BodyId shot = f.w.create_body(d);
    f.w.add_collider(shot, sphere(0.05f));
    f.w.set_velocity(shot, {0, 0, -400});
    ColliderId struck;
    for (int i = 0; i < 3 && !struck.valid(); ++i) {
        f.w.step(kDt);
        for (const CollisionEvent& e : f.w.collision_enters())
            if (e.body_a == shot || e.body_b == shot) struck = e.body_a == shot ? e.collider_b : e.collider_a;
    }
    EXPECT_EQ(struck, f.part[a.part]);
}

INSTANTIATE_TEST_SUITE_P(Parts, GroupedFigure,
                         ::testing::Values(Aim{"Legs", 0, 0.5f}, Aim{"Torso", 1, 1.5f}, Aim{"Head", 2, 2.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A group's box tree is refitted from each child's box: a member turned and moved must be found
// where it now reaches, whatever its shape, and no longer where it stood.
struct Limb {
    const char* name;
    ColliderDef shape;
    float reach;  // from its centre along x once laid flat
};

// Two grouped parts: an anchor that stays put and a limb of the given shape.
struct AnchoredLimb {
    BodyId limb;
    ColliderId part;
};

AnchoredLimb anchored_limb(PhysicsWorld& w, glm::vec3 limb_at, const ColliderDef& shape)
{
    add_kinematic(w, {0, 0.5f, 0}, box({0.4f, 0.4f, 0.4f}), kFigure);
    BodyDef d;
    d.type = BodyType::Kinematic;
    d.group = kFigure;
    d.position = limb_at;
    const BodyId limb = w.create_body(d);
    return {limb, w.add_collider(limb, shape)};
}

class GroupedLimbShape : public ::testing::TestWithParam<Limb> {};

TEST_P(GroupedLimbShape, RaysFindItTurnedAtItsNewPose)
{
    const Limb& l = GetParam();
    PhysicsWorld w;
    add_floor(w);
    const auto [limb, part] = anchored_limb(w, {0, 2.0f, 0}, l.shape);
    w.step(kDt);

    // Laid flat along x, well away: its old box knew nothing of the far end.
    w.set_pose(limb, {4, 1.0f, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    for (float along : {0.0f, 0.9f * l.reach, -0.9f * l.reach}) {
        const auto hit = w.raycast({4 + along, 5, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit) << along;
        EXPECT_EQ(hit->collider, part) << along;
    }
    const auto beside = w.raycast({4 + 1.2f * l.reach, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(beside);
    EXPECT_NE(beside->collider, part) << "a ray past its end";
    const auto old = w.raycast({0, 2.0f, 5}, {0, 0, -1}, 10);
    EXPECT_FALSE(old && old->collider == part) << "the old pose still answers";
}

// Long along x on the body, turned upright on it and set off to one side.
ColliderDef turned_on_body()
{
    ColliderDef d = box({2.0f, 0.2f, 0.3f});
    d.center = {0.5f, 0, 0};
    d.local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    return d;
}

ColliderDef capsule(float radius, float height)
{
    ColliderDef d;
    d.shape = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GroupedLimbShape,
                         ::testing::Values(Limb{"Box", box({0.2f, 2.0f, 0.3f}), 1.0f},
                                           Limb{"Sphere", sphere(0.3f), 0.3f},
                                           Limb{"Capsule", capsule(0.15f, 2.0f), 1.0f},
                                           Limb{"TurnedOnItsBody", turned_on_body(), 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A limb's leaf in its group's tree stays a little larger than the limb, so a limb swinging back
// inside it leaves the tree alone: rays and bodies must still meet the limb only where it is.
TEST(GroupedLimbLeaf, LimbBackInsideItsLeafIsMetOnlyWhereItIs)
{
    PhysicsWorld w;
    add_floor(w);
    const auto [limb, part] = anchored_limb(w, {2, 1.5f, 0}, box({0.2f, 0.6f, 0.2f}));
    w.step(kDt);
    w.set_pose(limb, {2.08f, 1.5f, 0}, w.rotation(limb));  // out of its first leaf: a wider one
    w.step(kDt);
    w.set_pose(limb, {2, 1.5f, 0}, w.rotation(limb));  // back inside it: spans x 1.9 to 2.1

    const auto near_edge = w.raycast({1.93f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(near_edge);
    EXPECT_EQ(near_edge->collider, part);
    const auto past_edge = w.raycast({2.16f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(past_edge);
    EXPECT_NE(past_edge->collider, part) << "where only the limb's leaf still reaches";

    const auto meets_limb = [&](glm::vec3 at) {
        const BodyId b = add_dynamic(w, at, box({0.05f, 0.05f, 0.05f}), false);
        bool met = false;
        for (int i = 0; i < 3; ++i) {
            w.step(kDt);
            for (const CollisionEvent& e : w.collision_enters())
                met = met || (e.body_a == b && e.collider_b == part) || (e.body_b == b && e.collider_a == part);
        }
        w.destroy_body(b);
        return met;
    };
    EXPECT_FALSE(meets_limb({2.2f, 1.5f, 0})) << "a body inside the leaf, clear of the limb";
    EXPECT_TRUE(meets_limb({2.11f, 1.5f, 0})) << "a body against the limb";
}

TEST(GroupedFigureRelease, MembersGoDynamicFromTheirPoseAndStayJoined)
{
    Figure f;
    f.pose({0, 0.5f, 0});
    f.w.step(kDt);
    // The head alone lets go: it hangs from the still posed torso by its joint, not falling free.
    f.w.set_kinematic(f.body[2], false);
    EXPECT_NEAR(f.w.position(f.body[2]).y, 2.8f, 1e-4f) << "released from the pose it had";
    run(f.w, 1.0f);
    EXPECT_NEAR(glm::distance(f.w.position(f.body[2]), f.w.position(f.body[1])), 0.8f, 0.1f);

    // The rest follows: the figure falls onto the floor as one and rays still find each part.
    std::array<float, 3> before;
    for (int i = 0; i < 3; ++i) before[i] = f.w.position(f.body[i]).y;
    f.w.set_kinematic(f.body[0], false);
    f.w.set_kinematic(f.body[1], false);
    run(f.w, 3.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 p = f.w.position(f.body[i]);
        EXPECT_GT(p.y, 0.1f) << "part " << i << " sank";
        EXPECT_LT(p.y, before[i] - 0.3f) << "part " << i << " did not fall";
        const auto hit = f.w.raycast(p + glm::vec3(0, 3, 0), {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, f.body[i]);
    }
    EXPECT_LT(glm::distance(f.w.position(f.body[2]), f.w.position(f.body[1])), 1.2f) << "the neck came apart";
}

// The solver reads a posed member's pose once a joint ties it to a released one: the head hangs
// from the torso wherever the torso is posed next.
TEST(GroupedFigureRelease, ReleasedPartFollowsThePosedPartItHangsFrom)
{
    Figure f;
    f.w.step(kDt);
    f.w.set_kinematic(f.body[2], false);
    const glm::vec3 torso = f.w.position(f.body[1]);
    for (int i = 1; i <= 60; ++i) {
        f.w.set_pose(f.body[1], torso + glm::vec3(0.04f * float(i), 0, 0), f.w.rotation(f.body[1]));
        f.w.step(kDt);
    }
    EXPECT_NEAR(f.w.position(f.body[1]).x, 2.4f, 1e-4f);
    EXPECT_LT(glm::distance(f.w.position(f.body[2]), f.w.position(f.body[1])), 1.2f) << "the neck came apart";
}

// A member keeps its pose with its group; released, its rigid body must start from that pose
// whole (rotation, and the world inertia that follows it), so it moves exactly as a body made
// there would. Released leaning on the floor, its first step already turns it by its inertia.
TEST(GroupedFigureRelease, ReleasedLimbMovesAsABodyMadeWhereItWasPosed)
{
    const glm::vec3 at(0.0f, 0.57f, 0.0f);  // its lowest corner just inside the floor
    const glm::quat lean = glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 0, 1)));
    const ColliderDef limb = box({0.2f, 1.2f, 0.3f});
    const auto settle = [&](PhysicsWorld& w, BodyId b) {
        std::vector<glm::vec3> track;
        for (int i = 0; i < 40; ++i) {
            w.step(kDt);
            track.push_back(w.position(b));
        }
        track.push_back(glm::eulerAngles(w.rotation(b)));
        return track;
    };

    PhysicsWorld posed;
    add_floor(posed);
    BodyDef d;
    d.type = BodyType::Kinematic;
    d.group = kFigure;
    d.position = {0, 3, 0};
    std::array<BodyId, 2> members;
    for (BodyId& m : members) {
        m = posed.create_body(d);
        posed.add_collider(m, limb);
    }
    posed.step(kDt);
    posed.set_pose(members[1], at, lean);  // the group is refitted, the rigid body left as it was
    posed.step(kDt);
    ASSERT_TRUE(posed.set_kinematic(members[1], false));

    PhysicsWorld made;
    add_floor(made);
    BodyDef m;
    m.position = at;
    m.rotation = lean;
    const BodyId plain = made.create_body(m);
    made.add_collider(plain, limb);

    const std::vector<glm::vec3> a = settle(posed, members[1]), b = settle(made, plain);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(glm::distance(a[i], b[i]), 0.0f, 1e-4f) << "step " << i;
}

// A trigger held on a posed member (an arm during a blow) notices what moves by itself, not the
// level, its own figure or another posed figure; once its body falls free it meets everything.
struct Reach {
    const char* name;
    bool met_posed;      // while the torso is kinematic
    bool met_released;   // after the torso turns dynamic
};

class GroupedFigureTrigger : public ::testing::TestWithParam<Reach> {};

TEST_P(GroupedFigureTrigger, MeetsWhatMovesByItself)
{
    const Reach& r = GetParam();
    Figure f;
    // A second collider on the torso's body, as a trigger reaching over the head, the legs and
    // into the floor, with one of each neighbour inside it.
    const ColliderId reach = f.w.add_collider(f.body[1], trigger(box({0.6f, 3.2f, 0.6f})));
    const std::string name = r.name;
    BodyId other;
    ColliderId other_collider;
    if (name == "floor") {
        other_collider = ColliderId{};  // the figure's floor, added first
    } else if (name == "own_figure") {
        other = f.body[0];
    } else if (name == "other_figure") {
        BodyDef d;
        d.type = BodyType::Kinematic;
        d.position = {0, 2.9f, 0};
        d.group = kFigure + 1;
        other = f.w.create_body(d);
        f.w.add_collider(other, box({0.2f, 0.2f, 0.2f}));
    } else if (name == "dynamic") {
        other = add_dynamic(f.w, {0, 2.9f, 0}, box({0.2f, 0.2f, 0.2f}), false);
    } else {
        CharacterDef c;
        c.position = {0, 2.9f, 0};
        c.radius = 0.1f;
        c.height = 0.3f;
        other_collider = f.w.character_collider(f.w.create_character(c));
    }
    const auto met = [&] {
        for (const TriggerEvent& e : f.w.trigger_stays()) {
            if (e.trigger != reach) continue;
            if (name == "floor" && !e.other_body.valid() && !e.other_character.valid()) return true;
            if (other.valid() && e.other_body == other) return true;
            if (other_collider.valid() && e.other == other_collider) return true;
        }
        return false;
    };
    f.w.step(kDt);
    f.w.step(kDt);
    EXPECT_EQ(met(), r.met_posed) << "posed";
    EXPECT_TRUE(std::none_of(f.w.trigger_stays().begin(), f.w.trigger_stays().end(),
                             [&](const TriggerEvent& e) { return e.trigger == reach && e.other_body == f.body[1]; }))
        << "its own body";
    f.w.set_kinematic(f.body[1], false);
    f.w.set_use_gravity(f.body[1], false);
    f.w.step(kDt);
    EXPECT_EQ(met(), r.met_released) << "released";
}

INSTANTIATE_TEST_SUITE_P(Neighbours, GroupedFigureTrigger,
                         ::testing::Values(Reach{"floor", false, true}, Reach{"own_figure", false, true},
                                           Reach{"other_figure", false, true}, Reach{"dynamic", true, true},
                                           Reach{"character", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ef::phys::test
