/*
 * Checks what PhysicsWorld's ray and sphere queries report, and which colliders add_collider
 * refuses. Each test fills its own world, queries it straight away and compares ids and distances
 * worked out by hand from the shapes' positions. Colliders added with an empty body argument stand
 * by themselves at a world position, while the others take their place from a body. Filtering has
 * two independent parts, the layer mask and the trigger setting, and a collider must pass both to
 * be reported.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_test_support.h"

namespace ef::phys::test {
namespace {

// Unit length along -Z, so for a ray from the origin the expected distance is the hit's z with the
// sign turned.
const glm::vec3 kForward(0.0f, 0.0f, -1.0f);

TEST(Raycast, IgnoreRaycastLayerSkippedUnlessMasked)
{
    PhysicsWorld w;
    const ColliderId hidden = w.add_collider({}, box({1.0f, 1.0f, 1.0f}, kIgnoreRaycastLayer), {0.0f, 0.0f, -5.0f});
    EXPECT_FALSE(w.raycast(glm::vec3(0.0f), kForward, 10.0f));
    const auto hit = w.raycast(glm::vec3(0.0f), kForward, 10.0f, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, hidden);
    // The box is centred at z -5 and spans -5.5 to -4.5, so the near face is 4.5 away. The size
    // given to box() is therefore the full edge length, not half of it.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -4.5f, 1e-3f);
    EXPECT_GT(glm::dot(hit->normal, -kForward), 0.999f);
    EXPECT_FALSE(w.raycast(glm::vec3(0.0f), kForward, 4.0f, kAllLayers));  // short of it
}

TEST(Raycast, TriggersIgnoredByDefaultAndOnRequest)
{
    PhysicsWorld w;
    const ColliderId volume = w.add_collider({}, trigger(box({1.0f, 1.0f, 1.0f})), {0.0f, 0.0f, -3.0f});
    const ColliderId wall = w.add_collider({}, box({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, -6.0f});
    // The trigger stands in front of the wall, so the id that comes back shows whether the ray
    // passed through it.
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->collider, wall);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f, kDefaultQueryMask, QueryTriggers::Collide)->collider, volume);
    // The world switch changes what a call without a trigger argument does; an explicit Ignore
    // still wins over it.
    w.set_queries_hit_triggers(true);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->collider, volume);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f, kDefaultQueryMask, QueryTriggers::Ignore)->collider, wall);
}

TEST(Raycast, DisabledAndTriggerSwitchTakeEffectAtOnce)
{
    PhysicsWorld w;
    const ColliderId near_box = w.add_collider({}, box({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, -3.0f});
    const ColliderId far_box = w.add_collider({}, box({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, -6.0f});
    // Every change from here on is followed directly by a ray, so it has to reach the query
    // structures without a simulation step.
    w.set_collider_enabled(near_box, false);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->collider, far_box);
    w.set_collider_enabled(near_box, true);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->collider, near_box);
    w.set_collider_trigger(near_box, true);
    EXPECT_EQ(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->collider, far_box);
    // glm::quat takes w first, so this is the identity rotation. near_box is still a trigger and
    // is passed through, and the moved box has its near face at 8 - 0.5 = 7.5.
    w.set_collider_world_pose(far_box, {0.0f, 0.0f, -8.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(w.raycast(glm::vec3(0.0f), kForward, 10.0f)->distance, 7.5f, 1e-3f);
}

TEST(Raycast, CompoundBodyFiltersEachColliderByLayer)
{
    PhysicsWorld w;
    BodyDef def;
    def.type = BodyType::Kinematic;
    const BodyId body = w.create_body(def);
    ColliderDef front = box({1.0f, 1.0f, 1.0f}, kIgnoreRaycastLayer);
    front.center = {0.0f, 0.0f, -3.0f};
    ColliderDef back = box({1.0f, 1.0f, 1.0f});
    back.center = {0.0f, 0.0f, -6.0f};
    // Both colliders belong to one body. Filtering per body would either lose the back box or
    // report the front one; per collider, the ray skips the front and meets the back at 6 - 0.5 =
    // 5.5.
    w.add_collider(body, front);
    const ColliderId back_id = w.add_collider(body, back);
    const auto hit = w.raycast(glm::vec3(0.0f), kForward, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, back_id);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

// One collider placed near a unit sphere at the origin; inside tells whether a query with default
// filters must return it.
struct OverlapCase {
    const char* name;
    ColliderDef shape;
    glm::vec3 position;
    bool inside;
};

TEST(OverlapSphere, FindsExactlyTheOverlappingCollidersSorted)
{
    // Nearest distances decide against radius 1: the box faces lie at 1.4 - 0.5 = 0.9 and 1.6 -
    // 0.5 = 1.1, and the box edge at (0.6, 0.6), about 0.85. The sphere_aabb_only centre is about
    // 1.27 away, so its surface is at 1.07, yet its bounding box has a corner at 0.99; a test on
    // bounds alone would report it wrongly. The last two rows do overlap and are left out by layer
    // and by trigger.
    const std::vector<OverlapCase> cases = {
        {"at_centre", sphere(0.2f), {0.0f, 0.0f, 0.0f}, true},
        {"box_face_within", box({1.0f, 1.0f, 1.0f}), {1.4f, 0.0f, 0.0f}, true},
        {"box_face_beyond", box({1.0f, 1.0f, 1.0f}), {-1.6f, 0.0f, 0.0f}, false},
        {"box_edge_within", box({1.0f, 1.0f, 1.0f}), {0.0f, 1.1f, 1.1f}, true},
        {"sphere_aabb_only", sphere(0.2f), {0.9f, -0.9f, 0.0f}, false},
        {"far", sphere(0.5f), {0.0f, 0.0f, 5.0f}, false},
        {"ignore_raycast_layer", box({0.5f, 0.5f, 0.5f}, kIgnoreRaycastLayer), {0.0f, -0.5f, -0.5f}, false},
        {"trigger", trigger(sphere(0.3f)), {-0.5f, 0.5f, 0.0f}, false},
    };
    PhysicsWorld w;
    std::vector<ColliderId> expected;
    for (const OverlapCase& c : cases) {
        const ColliderId id = w.add_collider({}, c.shape, c.position);
        ASSERT_TRUE(id.valid()) << c.name;
        if (c.inside) expected.push_back(id);
    }
    // The query returns ids in ascending order, so the expected list is sorted too instead of
    // relying on the order of creation.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.overlap_sphere(glm::vec3(0.0f), 1.0f), expected);
    EXPECT_TRUE(w.check_sphere(glm::vec3(0.0f), 1.0f));
    EXPECT_FALSE(w.check_sphere({0.0f, 0.0f, -3.0f}, 1.0f));

    const auto with_all = w.overlap_sphere(glm::vec3(0.0f), 1.0f, kAllLayers, QueryTriggers::Collide);
    // The two extra hits are the ignore_raycast_layer box and the trigger, which need the wider
    // mask and Collide respectively.
    EXPECT_EQ(with_all.size(), expected.size() + 2);
}

// A blast's sphere: moving bodies deep inside it, at its rim and just beyond, and a body of two
// colliders with one inside and one out, each judged on its own.
TEST(OverlapSphere, BodiesDeepInsideAtTheRimAndCompoundsByCollider)
{
    PhysicsWorld w;
    const BodyId deep = add_dynamic(w, {0.5f, 0.0f, 0.0f}, box({0.3f, 0.3f, 0.3f}), false);
    const BodyId rim = add_dynamic(w, {0.0f, 0.0f, 5.9f}, box({0.4f, 0.4f, 0.4f}), false);   // face at 5.7
    add_dynamic(w, {0.0f, 6.3f, 0.0f}, sphere(0.25f), false);  // beyond: its surface at 6.05
    const BodyId corner = add_dynamic(w, {4.5f, 4.5f, 0.0f}, box({1.0f, 1.0f, 1.0f}), false); // nearest corner 5.66
    const BodyId limbs = w.create_body(BodyDef{});
    ColliderDef near_part = box({0.5f, 0.5f, 0.5f});
    near_part.center = {-2.0f, 0.0f, 0.0f};
    ColliderDef far_part = box({0.5f, 0.5f, 0.5f});
    far_part.center = {-9.0f, 0.0f, 0.0f};
    // Along x the near part spans -2.25 to -1.75, while the far part starts at -8.75, outside
    // radius 6. Only the first id may appear, although both share a body.
    const ColliderId in_part = w.add_collider(limbs, near_part);
    w.add_collider(limbs, far_part);
    std::vector<ColliderId> expected = {w.body_colliders(deep)[0], w.body_colliders(rim)[0],
                                        w.body_colliders(corner)[0], in_part};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.overlap_sphere(glm::vec3(0.0f), 6.0f), expected);
    // The ball left out above is found by a sphere at its own centre, so distance was the reason
    // it was missing.
    EXPECT_TRUE(w.check_sphere({0.0f, 6.3f, 0.0f}, 0.3f));
}

TEST(OverlapSphere, FindsMeshAndSkipsDisabled)
{
    PhysicsWorld w;
    ColliderDef mesh;
    mesh.shape = ShapeType::Mesh;
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their normals point up, towards the ray cast down further
    // on.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    const ColliderId ground = w.add_collider({}, mesh);
    ASSERT_TRUE(ground.valid());
    // The mesh is a flat sheet at y = 0: a sphere of radius 0.6 reaches it from height 0.5 but
    // stops 0.1 short from 0.7.
    EXPECT_EQ(w.overlap_sphere({0.0f, 0.5f, 0.0f}, 0.6f), std::vector<ColliderId>{ground});
    EXPECT_TRUE(w.overlap_sphere({0.0f, 0.7f, 0.0f}, 0.6f).empty());
    // x = z = 1 lies on the diagonal shared by the two triangles, so this also checks that the
    // seam has no gap.
    const auto down = w.raycast({1.0f, 2.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 2.0f, 1e-3f);
    w.set_collider_enabled(ground, false);
    EXPECT_FALSE(w.check_sphere({0.0f, 0.5f, 0.0f}, 0.6f));
}

TEST(Colliders, RejectsBadInputAndMeshOnMovingBody)
{
    PhysicsWorld w;
    ColliderDef mesh;
    mesh.shape = ShapeType::Mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.indices = {0, 1, 2};
    const BodyId body = add_dynamic(w, glm::vec3(0.0f), sphere(0.5f));
    EXPECT_FALSE(w.add_collider(body, mesh).valid());
    // Index 7 points past the three vertices. The mesh now goes in without a body, so the moving
    // body can't be the reason for the refusal.
    mesh.indices = {0, 1, 7};
    EXPECT_FALSE(w.add_collider({}, mesh).valid());
    EXPECT_FALSE(w.add_collider({}, box({0.0f, 1.0f, 1.0f})).valid());
    EXPECT_FALSE(w.add_collider({}, box({1.0f, 1.0f, 1.0f}, 32)).valid());
    // The id of a destroyed body must be refused, not treated like the empty id that means no
    // body.
    const BodyId dead = w.create_body({});
    w.destroy_body(dead);
    EXPECT_FALSE(w.add_collider(dead, sphere(1.0f)).valid());
}

}  // namespace
}  // namespace ef::phys::test
