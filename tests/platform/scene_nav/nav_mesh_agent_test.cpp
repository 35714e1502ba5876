// NavMeshAgent moving scene objects through the engine's frame.
#include <gtest/gtest.h>

#include "scene_nav_fixture.h"

namespace ef::test {
namespace {

const glm::vec3 kGoal{5, 0, 0};

TEST_F(SceneNav, AgentWalksItsObjectAroundTheWall) {
  // The feet start on the floor at y = 0, so the object itself stands at y = 1.
  NavMeshAgent* a = agent({-5, 0, 0}, 1.0f);
  frames(1);  // the mesh is built and the agent placed
  ASSERT_NE(nav_->mesh(), nullptr);
  ASSERT_TRUE(a->on_nav_mesh());
  ASSERT_TRUE(a->set_destination(kGoal + glm::vec3(0, 0.5f, 0)));
  EXPECT_LT(glm::distance(a->destination(), kGoal), 0.05f);  // snapped onto the floor
  frames(2);
  EXPECT_TRUE(a->has_path());
  // The straight line is 10 m, but round a wall end at z = 6 or -6 the way is about 16 m, so more
  // than 12 shows that the path goes round.
  EXPECT_GT(a->remaining_distance(), 12.0f);
  // At 60 frames a second this allows 20 seconds of game time; walk_to also checks on each frame
  // that the agent stays out of the wall.
  ASSERT_TRUE(walk_to(a, kGoal, 20 * 60));
  EXPECT_NEAR(a->object().position().y, 1.0f, 0.1f);  // base offset above the feet
  EXPECT_LT(a->remaining_distance(), 0.1f);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

TEST_F(SceneNav, RefusedDestinations) {
  // The floor ends at x = 10 and this box starts at x = 27, so the two are not connected.
  box("Island", {30, -0.5f, 0}, {6, 1, 6});
  NavMeshAgent* a = agent({-5, 0, 0});
  frames(1);
  // This accepted destination is the one that both refusals below must leave in place.
  ASSERT_TRUE(a->set_destination({-5, 0, 5}));
  EXPECT_FALSE(a->set_destination({30, 0, 0}));    // another island
  EXPECT_FALSE(a->set_destination({100, 0, 100}));  // off the mesh
  EXPECT_LT(glm::distance(a->destination(), glm::vec3(-5, 0, 5)), 0.05f);
  a->set_enabled(false);
  EXPECT_FALSE(a->set_destination({-5, 0, 5}));
}

TEST_F(SceneNav, DestinationSetBeforePlacementIsKept) {
  NavMeshAgent* a = agent({-5, 0, 8});
  // The request is accepted without a mesh and has to survive until the agent is placed.
  EXPECT_TRUE(a->set_destination({5, 0, 8}));  // before the first frame: no mesh yet
  EXPECT_TRUE(walk_to(a, {5, 0, 8}, 10 * 60));
}

TEST_F(SceneNav, StoppedOrTimeFrozenAgentStaysPut) {
  struct Case {
    const char* what;
    std::function<void(NavMeshAgent*, bool)> freeze;
  };
  // The first case sets its field by name, the way tools outside the class reach it.
  const ComponentType* type = engine_.registry().find("NavMeshAgent");
  ASSERT_NE(type, nullptr);
  const Case cases[] = {
      {"is_stopped through the registry",
       [type](NavMeshAgent* a, bool on) {
         std::string err;
         ASSERT_TRUE(type->field("is_stopped")->set(*a, Value::of(on), err)) << err;
       }},
      {"time scale 0", [this](NavMeshAgent*, bool on) { engine_.set_time_scale(on ? 0.0f : 1.0f); }},
  };
  // The second agent walks at z = 8, clear of the first one, which still stands at (5, 0, -8).
  float z = -8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* a = agent({-5, 0, z});
    frames(1);
    ASSERT_TRUE(a->set_destination({5, 0, z}));
    frames(30);
    c.freeze(a, true);
    frames(1);
    // Read one frame after freezing, so that a last bit of movement in that frame does not count
    // against the agent.
    const glm::vec3 held = a->object().position();
    frames(60);
    EXPECT_LT(glm::distance(a->object().position(), held), 0.01f);
    EXPECT_GT(a->remaining_distance(), 3.0f);  // the destination is kept
    c.freeze(a, false);
    EXPECT_TRUE(walk_to(a, {5, 0, z}, 10 * 60));
    z = 8;
  }
}

TEST_F(SceneNav, LeavingTheCrowdAndComingBackAtTheObject) {
  struct Case {
    const char* what;
    std::function<void(NavMeshAgent*, bool)> show;
  };
  const Case cases[] = {
      {"hidden object", [](NavMeshAgent* a, bool on) { a->object().set_active(on); }},
      {"disabled component", [](NavMeshAgent* a, bool on) { a->set_enabled(on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* a = agent({-5, 0, -8});
    frames(1);
    ASSERT_TRUE(a->set_destination({5, 0, -8}));
    frames(30);
    c.show(a, false);
    EXPECT_FALSE(a->on_nav_mesh());
    // Hiding or disabling takes the agent out of the crowd at once, with no frame in between.
    EXPECT_EQ(nav_->crowd()->agent_count(), 0u);
    a->object().set_position({-5, 0, 8});
    frames(30);
    EXPECT_EQ(a->object().position(), glm::vec3(-5, 0, 8));  // nothing moves it while away
    c.show(a, true);
    EXPECT_TRUE(a->on_nav_mesh());
    frames(30);
    // It rejoins at the object's present place, z = 8, and not at z = -8 where it left.
    EXPECT_LT(glm::distance(a->object().position(), glm::vec3(-5, 0, 8)), 0.05f);
    EXPECT_FALSE(a->has_path());  // the old destination was dropped on leaving
    // Removed so that the next case again counts from an empty crowd.
    engine_.destroy(&a->object());
    frames(1);
    EXPECT_EQ(nav_->crowd()->agent_count(), 0u);
  }
}

TEST_F(SceneNav, PositionSetByGameCodeWarpsTheAgent) {
  NavMeshAgent* a = agent({-5, 0, 8});
  frames(1);
  ASSERT_TRUE(a->set_destination({5, 0, 8}));
  frames(10);
  a->object().set_position({4, 0, 8});
  // The limit is one second of game time, which relies on the agent taking over the object's new
  // place.
  EXPECT_TRUE(walk_to(a, {5, 0, 8}, 60));  // one metre left, not nine
}

TEST_F(SceneNav, TurningByGameCodeIsNoWarp) {
  NavMeshAgent* a = agent({-5, 0, 8});
  frames(1);
  ASSERT_TRUE(a->set_destination({5, 0, 8}));
  // Game code turns the object every frame, as an enemy facing its target does: the agent keeps
  // its path and speed (a warp would drop it to a standstill each frame).
  for (int i = 0; i < 60; ++i) {
    // Faces the object along +z while it walks along +x, so the facing never agrees with the
    // motion.
    a->object().look_at(a->object().position() + glm::vec3(0, 0, 1));
    frames(1);
  }
  EXPECT_GT(a->object().position().x, -3.0f);
  EXPECT_GT(glm::length(a->velocity()), 1.0f);
}

TEST_F(SceneNav, AgentTurnsTowardsItsMotionAtItsAngularSpeed) {
  NavMeshAgent* a = agent({-5, 0, 8});  // faces -z; the walk is along +x
  // In degrees per second: at 60 frames a second that is at most 1.5 degrees a frame.
  a->angular_speed = 90.0f;
  frames(1);
  ASSERT_TRUE(a->set_destination({5, 0, 8}));
  float turned = 0;
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 before = a->object().forward();
    frames(1);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const float step = glm::degrees(std::acos(std::clamp(glm::dot(before, a->object().forward()), -1.0f, 1.0f)));
    EXPECT_LE(step, 90.0f / 60.0f + 0.01f) << "frame " << i;
    turned += step;
  }
  // Twenty frames allow at most 30 degrees, so 10 shows real turning without demanding full speed
  // from the first frame.
  EXPECT_GT(turned, 10.0f);
  // From -z to +x is a quarter turn, 60 frames at this speed; 20 + 90 = 110 frames leave room to
  // finish. The 0.97 below allows about 14 degrees of error.
  frames(90);
  EXPECT_GT(glm::dot(a->object().forward(), glm::vec3(1, 0, 0)), 0.97f);
  EXPECT_NEAR(a->object().up().y, 1.0f, 1e-4f);  // stays upright
}

TEST_F(SceneNav, ConsoleSendsAnAgentToANamedObject) {
  object("Goal", {5, 0, 8});
  NavMeshAgent* a = agent({-5, 0, 8});
  frames(1);
  const ComponentType* type = engine_.registry().find("NavMeshAgent");
  ASSERT_NE(type, nullptr);
  std::string err;
  // Written through the registry after the agent was placed, so the velocity check below shows
  // that a running agent picks up the change.
  ASSERT_TRUE(type->field("speed")->set(*a, Value::of(6.0f), err)) << err;
  type->operation("set_destination_to")->call(*a, Value::of("Goal"));
  frames(30);
  EXPECT_GT(type->field("velocity")->get(*a).v.x, 4.0f);  // the new speed is in effect
  EXPECT_TRUE(type->field("velocity")->read_only);
  EXPECT_TRUE(walk_to(a, {5, 0, 8}, 5 * 60));
  // An unknown name must end in a log line that names it.
  type->operation("set_destination_to")->call(*a, Value::of("Nowhere"));
  EXPECT_TRUE(engine_.log().contains("NavMeshAgent: no object 'Nowhere'"));
}

}  // namespace
}  // namespace ef::test
