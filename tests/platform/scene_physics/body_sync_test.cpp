// Bodies and objects kept in step: falling, resting, kinematic following, time scale 0,
// bodies added and removed at run time, fields written directly, joints and settings.
#include <fstream>

#include "platform/app/scene_snapshot.h"
#include "platform/core/mesh_renderer.h"
#include "scene_physics_fixture.h"

namespace ef::test {
namespace {

TEST_F(ScenePhysics, DynamicBoxFallsAndRestsOnFloor) {
  floor();
  GameObject* crate = object("Crate", {0, 3, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  frames(120);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate->position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(crate->get_component<Rigidbody>()->velocity()), 0.1f);
  EXPECT_NEAR(engine_.find("Floor")->position().y, -0.5f, 1e-6f);
}

TEST_F(ScenePhysics, NothingMovesAtTimeScaleZero) {
  GameObject* crate = object("Crate", {0, 3, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  engine_.set_time_scale(0.0f);
  frames(30);
  EXPECT_EQ(crate->position(), glm::vec3(0, 3, 0));
  engine_.set_time_scale(1.0f);
  frames(30);
  EXPECT_LT(crate->position().y, 2.5f);
}

TEST_F(ScenePhysics, KinematicBodyFollowsItsObjectAndPushesDynamicBox) {
  floor();
  GameObject* pusher = object("Pusher", {-2, 0.5f, 0});
  add<Rigidbody>(pusher, "Rigidbody")->set_kinematic(true);
  box(pusher);
  GameObject* crate = object("Crate", {0, 0.5f, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  frames(30);  // settle
  for (int i = 0; i < 60; ++i) {
    pusher->set_position(pusher->position() + glm::vec3(0.05f, 0, 0));
    frames(1);
  }
  EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);  // game code's pose is never overwritten
  EXPECT_GT(crate->position().x, 1.7f);
  auto hit = physics_->raycast({1.0f, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, pusher);
}

TEST_F(ScenePhysics, RigidbodyAddedAndRemovedAtRunTime) {
  GameObject* crate = object("Crate", {0, 3, 0});
  BoxCollider* col = box(crate);
  frames(10);
  EXPECT_EQ(crate->position().y, 3.0f);
  auto* rb = add<Rigidbody>(crate, "Rigidbody");
  EXPECT_EQ(col->attached_rigidbody(), rb);
  frames(20);
  const float fell_to = crate->position().y;
  EXPECT_LT(fell_to, 2.8f);
  engine_.destroy_component(rb);
  EXPECT_EQ(col->attached_rigidbody(), nullptr);
  frames(20);
  EXPECT_EQ(crate->position().y, fell_to);
  // Static again, where the body left it.
  auto hit = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, col);
  EXPECT_NEAR(hit->point.y, fell_to + 0.5f, 1e-3f);
}

TEST_F(ScenePhysics, StaticColliderMovedByGameCodeIsTeleported) {
  GameObject* wall = object("Wall", {0, 0, 0});
  box(wall);
  wall->set_position({5, 0, 0});
  frames(1);
  auto hit = physics_->raycast({5, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, wall);
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20));
}

TEST_F(ScenePhysics, FieldWrittenDirectlyAppliesAtNextStep) {
  BoxCollider* ground = floor();
  GameObject* crate = object("Crate", {0, 0.5f, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  frames(20);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  ground->is_trigger = true;
  frames(30);
  EXPECT_LT(crate->position().y, -0.5f);
}

// Which bodies write their pose back follows type and freeze fields written directly and
// bodies leaving from the middle of the list, whose place another record takes.
TEST_F(ScenePhysics, WriteBackFollowsTypeChangesAndRemovals) {
  std::vector<GameObject*> crates;
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 5; ++i) {
    crates.push_back(object("Crate" + std::to_string(i), {3.0f * i, 10, 0}));
    bodies.push_back(add<Rigidbody>(crates.back(), "Rigidbody"));
    box(crates.back());
  }
  engine_.destroy_component(bodies[0]);  // the last record moves into its place
  bodies[1]->is_kinematic = true;
  bodies[3]->freeze_all = true;
  frames(20);
  auto fell = [&](int i) { return crates[size_t(i)]->position().y < 9.8f; };
  EXPECT_FALSE(fell(0));
  EXPECT_FALSE(fell(1));
  EXPECT_TRUE(fell(2));
  EXPECT_FALSE(fell(3));
  EXPECT_TRUE(fell(4));
  const float held = crates[4]->position().y;
  bodies[1]->is_kinematic = false;
  bodies[3]->freeze_all = false;
  bodies[4]->is_kinematic = true;
  frames(20);
  EXPECT_TRUE(fell(1));
  EXPECT_TRUE(fell(3));
  EXPECT_EQ(crates[4]->position().y, held);
  engine_.destroy_component(bodies[2]);
  const float kept = crates[2]->position().y;
  const float before = crates[1]->position().y;
  frames(5);
  EXPECT_EQ(crates[2]->position().y, kept);
  EXPECT_LT(crates[1]->position().y, before);
}

TEST_F(ScenePhysics, FixedJointHoldsBodyToWorldUntilDisabled) {
  GameObject* lamp = object("Lamp", {0, 3, 0});
  add<Rigidbody>(lamp, "Rigidbody");
  box(lamp);
  auto* joint = add<FixedJoint>(lamp, "FixedJoint");
  frames(60);
  EXPECT_NEAR(lamp->position().y, 3.0f, 0.01f);
  joint->set_enabled(false);
  frames(30);
  EXPECT_LT(lamp->position().y, 2.5f);
}

TEST_F(ScenePhysics, FixedJointCarriesConnectedBody) {
  GameObject* a = object("A", {0, 3, 0});
  auto* ra = add<Rigidbody>(a, "Rigidbody");
  ra->set_kinematic(true);
  box(a);
  GameObject* b = object("B", {2, 3, 0});
  add<Rigidbody>(b, "Rigidbody");
  box(b);
  auto* joint = add<FixedJoint>(b, "FixedJoint");
  joint->set_enabled(false);
  joint->connected_body = ra;
  joint->set_enabled(true);
  for (int i = 0; i < 30; ++i) {
    a->set_position(a->position() + glm::vec3(0, 0, 0.02f));
    frames(1);
  }
  EXPECT_NEAR(b->position().y, 3.0f, 0.05f);
  EXPECT_NEAR(b->position().z, a->position().z, 0.05f);
}

// A body joining or leaving reaches colliders deep in its subtree and the joints waiting for it
// or made with it, however many other bodies the scene holds.
TEST_F(ScenePhysics, BodyArrivingOrLeavingReachesItsSubtreeAndItsJoints) {
  for (int i = 0; i < 20; ++i) box(object("Crowd" + std::to_string(i), {float(i) * 3 - 30, 20, 10}));
  GameObject* anchor = object("Anchor", {0, 5, 0});
  GameObject* limb = object("Limb", {1, 5, 0}, object("Mid", {0, 5, 0}, anchor));
  BoxCollider* deep = box(limb);
  auto* ra = add<Rigidbody>(anchor, "Rigidbody");
  ra->set_kinematic(true);
  EXPECT_EQ(deep->attached_rigidbody(), ra);

  GameObject* holder = object("Holder", {4, 5, 0});
  auto* rh = add<Rigidbody>(holder, "Rigidbody");
  rh->set_kinematic(true);
  box(holder);
  rh->set_enabled(false);
  GameObject* hung = object("Hung", {6, 5, 0});
  add<Rigidbody>(hung, "Rigidbody");
  box(hung);
  auto* joint = add<FixedJoint>(hung, "FixedJoint");
  joint->set_enabled(false);
  joint->connected_body = rh;
  joint->set_enabled(true);
  frames(10);  // its body is not in the world yet: no joint, it falls
  const float fell_to = hung->position().y;
  EXPECT_LT(fell_to, 4.9f);
  rh->set_enabled(true);  // the waiting joint takes the body as it arrives
  frames(30);
  EXPECT_NEAR(hung->position().y, fell_to, 0.05f);

  rh->set_enabled(false);  // the joint goes with the body it was made with
  engine_.destroy_component(ra);
  frames(30);
  EXPECT_LT(hung->position().y, fell_to - 0.5f);
  EXPECT_EQ(deep->attached_rigidbody(), nullptr);
  auto hit = physics_->raycast({1, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, deep);
}

// A hierarchy destroyed at once: its colliders go with their bodies, none is left behind as a
// static one while the bodies above it leave first.
TEST_F(ScenePhysics, DestroyedHierarchyLeavesNoColliderBehind) {
  GameObject* root = object("Root", {0, 5, 0});
  add<Rigidbody>(root, "Rigidbody")->set_kinematic(true);
  BoxCollider* arm = box(object("Arm", {1, 5, 0}, root));
  GameObject* hand = object("Hand", {2, 5, 0}, object("Wrist", {2, 5, 0}, root));
  add<Rigidbody>(hand, "Rigidbody")->set_kinematic(true);
  BoxCollider* palm = box(hand);
  BoxCollider* finger = box(object("Finger", {3, 5, 0}, hand));
  frames(2);
  ASSERT_TRUE(physics_->raycast({3, 10, 0}, {0, -1, 0}, 20));
  engine_.destroy(root);
  frames(2);
  for (float x : {1.0f, 2.0f, 3.0f}) {
    auto hit = physics_->raycast({x, 10, 0}, {0, -1, 0}, 20);
    EXPECT_TRUE(!hit || (hit->collider != arm && hit->collider != palm && hit->collider != finger && hit->point.y < 1.0f))
        << "at x = " << x;
  }
}

class SettingsFile : public ScenePhysics {
 protected:
  std::filesystem::path write(const std::string& text) {
    auto p = dir_ / "physics.json";
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(SettingsFile, IgnoredLayerPairLetsBodiesPass) {
  ASSERT_TRUE(physics_->load_settings(write(R"({"gravity": [0, -9.81, 0], "ignore_layer_pairs": [[8, 9]]})")));
  floor()->object().set_layer(9);
  GameObject* ghost = object("Ghost", {-2, 1, 0});
  ghost->set_layer(8);
  add<Rigidbody>(ghost, "Rigidbody");
  box(ghost);
  GameObject* crate = object("Crate", {2, 1, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  frames(60);
  EXPECT_LT(ghost->position().y, -1.0f);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(SettingsFile, GravityAndTriggerQueriesAreRead) {
  ASSERT_TRUE(physics_->load_settings(write(R"({"gravity": [0, 0, 0], "queries_hit_triggers": true})")));
  GameObject* crate = object("Crate", {0, 3, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate)->set_trigger(true);
  frames(30);
  EXPECT_NEAR(crate->position().y, 3.0f, 1e-4f);
  EXPECT_TRUE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20));
}

TEST_F(SettingsFile, BadFileLogsOneLineAndKeepsDefaults) {
  for (const char* text : {"{not json", R"({"gravity": [0, 0]})", R"({"queries_hit_triggers": 1})",
                           R"({"gravity": [0, 0, 0], "ignore_layer_pairs": [[8, 40]]})"}) {
    SCOPED_TRACE(text);
    const size_t lines = engine_.log().lines().size();
    EXPECT_FALSE(physics_->load_settings(write(text)));
    EXPECT_EQ(engine_.log().lines().size(), lines + 1);
  }
  EXPECT_FALSE(physics_->load_settings(dir_ / "missing.json"));
  // Gravity of the last bad file was not half-applied.
  GameObject* crate = object("Crate", {0, 3, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  frames(30);
  EXPECT_LT(crate->position().y, 2.5f);
}

// At 120 frames a second the physics still steps at 60: the picture is drawn between steps, so a
// falling box is lower in every frame, not in every other one.
TEST_F(ScenePhysics, FallingBodyIsDrawnBetweenStepsAt120Fps) {
  GameObject* crate = object("Crate", {0, 10, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate);
  GameObject* lid = object("Lid", {0, 10.5f, 0}, crate);
  add<MeshRenderer>(lid, "MeshRenderer");
  for (int i = 0; i < 12; ++i) engine_.frame(1.0f / 120.0f);
  auto drawn_y = [&](GameObject* o) { return engine_.poses().world_matrix(*o, engine_.step_alpha())[3].y; };
  float last_drawn = drawn_y(crate), last_real = crate->position().y;
  int real_still = 0;
  for (int i = 0; i < 12; ++i) {
    engine_.frame(1.0f / 120.0f);
    const float drawn = drawn_y(crate);
    EXPECT_LT(drawn, last_drawn) << "frame " << i;
    EXPECT_GE(drawn, crate->position().y - 1e-4f) << "never past where the last step left it";
    EXPECT_NEAR(drawn_y(lid) - drawn, 0.5f, 1e-4f) << "a child is drawn with its parent";
    const SceneSnapshot shot = SceneSnapshot::read(engine_);
    ASSERT_EQ(shot.meshes.size(), 1u);
    EXPECT_NEAR(shot.meshes[0].model[3].y, drawn_y(lid), 1e-4f) << "the picture uses the drawn pose";
    if (crate->position().y == last_real) ++real_still;
    last_drawn = drawn;
    last_real = crate->position().y;
  }
  EXPECT_GT(real_still, 0) << "the object itself only moves when a step runs";

  // Moved by game code, it is drawn where it was put.
  crate->set_position({3, 2, 0});
  EXPECT_NEAR(drawn_y(crate), 2.0f, 1e-5f);
}

}  // namespace
}  // namespace ef::test
