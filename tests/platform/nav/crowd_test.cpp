// Agents on the test level: arriving, stopping, clamped steps and generational ids.
#include <vector>

#include <gtest/gtest.h>

#include "nav_test_level.h"
#include "platform/nav/crowd.h"
#include "platform/nav/nav_mesh_builder.h"

namespace ef::nav::test {
namespace {

// Sixty updates make one simulated second, so a limit written as 20 * 60 steps is twenty seconds.
constexpr float kDt = 1.0f / 60.0f;

class CrowdOnLevel : public ::testing::Test {
 protected:
  // The crowd is created from the mesh, so mesh_ has to stay declared before crowd_: members are
  // built in that order and destroyed in reverse, which lets the crowd go first.
  CrowdOnLevel() : mesh_(build_level()), crowd_(Crowd::create(*mesh_)) {}

  // Steps until the agent arrives; the step count, or -1 when it never does.
  int walk(AgentId id, int max_steps) {
    // The step comes before the check, so 0 means arrival within the first update, and callers
    // test for at least 0. The wall check runs on each step and does not end the walk when it
    // fails.
    for (int i = 0; i < max_steps; ++i) {
      crowd_->update(kDt);
      EXPECT_FALSE(inside_wall(crowd_->position(id))) << "step " << i;
      if (crowd_->arrived(id)) return i;
    }
    return -1;
  }
  bool on_mesh(glm::vec3 p) const {
    // Searches a small box, 5 cm to the sides and 30 cm up and down, then compares x and z alone,
    // so a small height difference does not count as leaving the mesh.
    auto s = mesh_->nearest_point(p, {0.05f, 0.3f, 0.05f});
    return s && glm::distance(glm::vec2(s->x, s->z), glm::vec2(p.x, p.z)) < 0.01f;
  }

  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
};

TEST_F(CrowdOnLevel, AgentWalksAroundTheWallAndStopsAtItsDestination) {
  ASSERT_TRUE(crowd_);
  const AgentId id = crowd_->add_agent({-5, 0, 0}, AgentParams{});
  ASSERT_TRUE(id.valid());
  const glm::vec3 goal{5, 0, 1};
  ASSERT_TRUE(crowd_->set_destination(id, goal));
  // The plan may be done at once or still be waiting, so either state is accepted here; one update
  // later the path must exist.
  EXPECT_TRUE(crowd_->path_pending(id) || crowd_->has_path(id));
  crowd_->update(kDt);
  EXPECT_TRUE(crowd_->has_path(id));
  // The straight line from (-5, 0) to (5, 1) is about 10.05 m, so more than 12 m can only be a
  // detour.
  EXPECT_GT(crowd_->remaining_distance(id), 12.0f);  // around the wall, not through it

  // About 18 m at 3.5 m/s: well under 20 s.
  const int steps = walk(id, 20 * 60);
  ASSERT_GE(steps, 0) << "never arrived; at " << crowd_->position(id).x << "," << crowd_->position(id).z;
  EXPECT_LT(glm::distance(crowd_->position(id), goal), 0.1f);
  // Arriving drops the path but keeps the destination, and a further second of updates must not
  // make the agent drift.
  EXPECT_FALSE(crowd_->has_path(id));
  EXPECT_TRUE(crowd_->destination(id));
  const glm::vec3 rest = crowd_->position(id);
  for (int i = 0; i < 60; ++i) crowd_->update(kDt);
  EXPECT_LT(glm::distance(crowd_->position(id), rest), 0.01f);
  EXPECT_LT(glm::length(crowd_->velocity(id)), 0.01f);
}

TEST_F(CrowdOnLevel, StoppingDistanceEndsTheWalkEarly) {
  AgentParams p;
  p.stopping_distance = 2.0f;
  const AgentId id = crowd_->add_agent({-5, 0, 8}, p);
  ASSERT_TRUE(crowd_->set_destination(id, {5, 0, 8}));
  ASSERT_GE(walk(id, 10 * 60), 0);
  const float left = glm::distance(crowd_->position(id), glm::vec3(5, 0, 8));
  // The agent starts 10 m away and should halt about 2 m short. Less than 1.5 m left would mean
  // the stopping distance was ignored, more than 2.1 m that it gave up too soon.
  EXPECT_GT(left, 1.5f);
  EXPECT_LT(left, 2.1f);
}

TEST_F(CrowdOnLevel, StopHaltsAtOnceAndResumeWalksOn) {
  const AgentId id = crowd_->add_agent({-5, 0, 8}, AgentParams{});
  const glm::vec3 goal{5, 0, 8};
  ASSERT_TRUE(crowd_->set_destination(id, goal));
  // One second at up to 3.5 m/s covers at most a third or so of the 10 m, so the agent is still in
  // full walk when it is stopped.
  for (int i = 0; i < 60; ++i) crowd_->update(kDt);
  ASSERT_GT(glm::length(crowd_->velocity(id)), 2.0f);

  crowd_->stop(id);
  EXPECT_TRUE(crowd_->is_stopped(id));
  // No update runs between stop and this check, so stop itself has to clear the velocity.
  EXPECT_LT(glm::length(crowd_->velocity(id)), 1e-4f);
  const glm::vec3 held = crowd_->position(id);
  for (int i = 0; i < 60; ++i) crowd_->update(kDt);
  EXPECT_LT(glm::distance(crowd_->position(id), held), 0.01f);
  EXPECT_LT(glm::length(crowd_->velocity(id)), 1e-3f);
  // Destination and path survive the stop, which is why resume can walk on without a new request.
  ASSERT_TRUE(crowd_->destination(id));
  EXPECT_LT(glm::distance(*crowd_->destination(id), goal), 0.05f);
  EXPECT_TRUE(crowd_->has_path(id));

  crowd_->resume(id);
  EXPECT_FALSE(crowd_->is_stopped(id));
  EXPECT_GE(walk(id, 10 * 60), 0);
  EXPECT_LT(glm::distance(crowd_->position(id), goal), 0.1f);
}

TEST_F(CrowdOnLevel, OneHugeStepIsClampedAndKeepsAgentsOnTheMesh) {
  std::vector<AgentId> ids;
  std::vector<glm::vec3> start;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const glm::vec3 p{-3.0f + 1.2f * i, 0, -2.0f + 1.2f * j};
      ids.push_back(crowd_->add_agent(p, AgentParams{}));
      ASSERT_TRUE(ids.back().valid());
      start.push_back(crowd_->position(ids.back()));
      ASSERT_TRUE(crowd_->set_destination(ids.back(), {6, 0, 0}));
    }
  crowd_->update(kDt);  // plan the paths
  // The planning update may already have moved the agents, so the starting points are read again;
  // otherwise that first step would count against the bound.
  for (size_t i = 0; i < ids.size(); ++i) start[i] = crowd_->position(ids[i]);
  crowd_->update(30.0f);
  // At 3.5 m/s an unclamped 30 s step could carry an agent 105 m. The bound is the distance
  // covered in max_dt, plus 5 cm for corrections.
  const float bound = AgentParams{}.max_speed * crowd_->settings().max_dt + 0.05f;
  for (size_t i = 0; i < ids.size(); ++i) {
    const glm::vec3 p = crowd_->position(ids[i]);
    EXPECT_LE(glm::distance(p, start[i]), bound) << "agent " << i;
    EXPECT_TRUE(on_mesh(p)) << "agent " << i;
  }
}

TEST_F(CrowdOnLevel, RefusedDestinationsChangeNothing) {
  const AgentId id = crowd_->add_agent({-5, 0, 0}, AgentParams{});
  // Accepted first, so that the two refusals below have a destination they could wrongly
  // overwrite.
  ASSERT_TRUE(crowd_->set_destination(id, {-5, 0, 5}));
  EXPECT_FALSE(crowd_->set_destination(id, kIslandCenter));       // another island
  EXPECT_FALSE(crowd_->set_destination(id, {100, 0, 100}));        // off the mesh
  ASSERT_TRUE(crowd_->destination(id));
  EXPECT_LT(glm::distance(*crowd_->destination(id), glm::vec3(-5, 0, 5)), 0.05f);

  EXPECT_FALSE(crowd_->add_agent({100, 0, 100}, AgentParams{}).valid());
  // On the island itself, its own ground is reachable.
  const AgentId islander = crowd_->add_agent(kIslandCenter, AgentParams{});
  ASSERT_TRUE(islander.valid());
  EXPECT_TRUE(crowd_->set_destination(islander, kIslandCenter + glm::vec3(1, 0, 1)));

  // Moved onto the island, the agent cannot reach the point it asked for before.
  ASSERT_TRUE(crowd_->teleport(id, kIslandCenter));
  // Reachability is judged from where the agent stands now: this same point was accepted before
  // the teleport.
  EXPECT_FALSE(crowd_->set_destination(id, {-5, 0, 5}));
}

TEST_F(CrowdOnLevel, RemovedIdNamesNoAgentEvenWhenItsPlaceIsReused) {
  const AgentId a = crowd_->add_agent({-5, 0, 0}, AgentParams{});
  ASSERT_TRUE(crowd_->remove_agent(a));
  EXPECT_FALSE(crowd_->contains(a));
  EXPECT_FALSE(crowd_->remove_agent(a));
  EXPECT_FALSE(crowd_->set_destination(a, {5, 0, 5}));
  EXPECT_EQ(crowd_->agent_count(), 0u);

  const AgentId b = crowd_->add_agent({5, 0, 5}, AgentParams{});
  ASSERT_TRUE(b.valid());
  // The index is reused while the ids still differ, so an index alone does not identify an agent.
  EXPECT_EQ(b.index, a.index);
  EXPECT_NE(b, a);
  EXPECT_FALSE(crowd_->contains(a));
  // An id that names no agent reads as the zero vector. b stands at (5, 0, 5), so its position
  // showing through would be noticed.
  EXPECT_EQ(crowd_->position(a), glm::vec3(0.0f));
  EXPECT_TRUE(crowd_->contains(b));
  crowd_->stop(a);  // must not touch b
  EXPECT_FALSE(crowd_->is_stopped(b));
}

TEST_F(CrowdOnLevel, TeleportMovesAtOnceAndKeepsTheDestination) {
  const AgentId id = crowd_->add_agent({-5, 0, 8}, AgentParams{});
  const AgentId other = crowd_->add_agent({-5, 0, -8}, AgentParams{});
  // Walking the whole 10 m at 3.5 m/s takes nearly 3 s, more than the 2 s allowed at the end, so
  // the agent arrives in time only if the teleport took hold and the destination was kept.
  ASSERT_TRUE(crowd_->set_destination(id, {5, 0, 8}));
  ASSERT_TRUE(crowd_->teleport(id, {4, 0.3f, 8}));
  EXPECT_LT(glm::distance(crowd_->position(id), glm::vec3(4, 0, 8)), 0.05f);
  EXPECT_FALSE(crowd_->teleport(id, {100, 0, 100}));
  EXPECT_TRUE(crowd_->contains(other));
  EXPECT_LT(glm::distance(crowd_->position(other), glm::vec3(-5, 0, -8)), 0.05f);
  // One metre left instead of ten.
  EXPECT_GE(walk(id, 2 * 60), 0);
}

TEST_F(CrowdOnLevel, AFullCrowdGrowsAndItsAgentsWalkOnAsTheyWere) {
  CrowdSettings small;
  // Room for two agents, which walker and waiter fill, so the first late agent already forces the
  // crowd to grow.
  small.max_agents = 2;
  auto crowd = Crowd::create(*mesh_, small);
  ASSERT_TRUE(crowd);
  const glm::vec3 goal{5, 0, 8};
  const AgentId walker = crowd->add_agent({-5, 0, 8}, AgentParams{});
  const AgentId waiter = crowd->add_agent({-5, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd->set_destination(walker, goal));
  ASSERT_TRUE(crowd->set_destination(waiter, {5, 0, -8}));
  // The waiter is stopped with a destination set, so losing its stopped state in the growth would
  // show as movement later on.
  crowd->stop(waiter);
  for (int i = 0; i < 30; ++i) crowd->update(kDt);
  const glm::vec3 at = crowd->position(walker), going = crowd->velocity(walker);
  const float left = crowd->remaining_distance(walker);
  ASSERT_GT(glm::length(going), 1.0f);

  std::vector<AgentId> late;
  for (int i = 0; i < 3; ++i) late.push_back(crowd->add_agent({-8.0f + i, 0, 0}, AgentParams{}));
  for (const AgentId& id : late) EXPECT_TRUE(id.valid());
  EXPECT_EQ(crowd->agent_count(), 5u);
  // No update runs between noting these values and comparing them, so position and velocity must
  // match exactly, not just closely.
  EXPECT_EQ(crowd->position(walker), at);
  EXPECT_EQ(crowd->velocity(walker), going);
  EXPECT_TRUE(crowd->has_path(walker));
  EXPECT_NEAR(crowd->remaining_distance(walker), left, 1e-3f);
  EXPECT_TRUE(crowd->is_stopped(waiter));

  ASSERT_TRUE(crowd->set_destination(late.back(), {-8, 0, 5}));
  // Ends once both walkers have arrived, or after ten seconds. The waiter is checked on every step
  // in between.
  for (int i = 0; i < 10 * 60 && !(crowd->arrived(walker) && crowd->arrived(late.back())); ++i) {
    crowd->update(kDt);
    ASSERT_LT(glm::distance(crowd->position(waiter), glm::vec3(-5, 0, -8)), 0.05f);
  }
  EXPECT_TRUE(crowd->arrived(walker));
  EXPECT_TRUE(crowd->arrived(late.back()));
}

// Walls across a 60 m floor, open at alternate ends: the way through is long and winding.
std::unique_ptr<NavMesh> build_switchbacks() {
  NavMeshBuilder b;
  const glm::quat id(1, 0, 0, 0);
  b.add_box({0, -0.5f, 0}, id, {60, 1, 60});
  for (int i = 0; i < 14; ++i) {
    // Each wall is 55 m of the 60 m width. Even ones span x from -30 to 25 and leave the gap at
    // the +x end; odd ones span -25 to 30 and leave it at the other. They stand 4 m apart, from z
    // = -26 to 26.
    const float side = i % 2 ? 2.5f : -2.5f;
    b.add_box({side, 1.0f, -26.0f + 4.0f * i}, id, {55, 2, 1});
  }
  std::string error;
  auto mesh = b.build(NavBuildSettings{}, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

// A chaser names its target again every frame; a target that stays put must not restart the
// long plan under way, or the agent never gets its path.
TEST(CrowdChase, TheSameTargetAskedEveryFrameKeepsTheLongPlanUnderWay) {
  auto mesh = build_switchbacks();
  ASSERT_TRUE(mesh);
  auto crowd = Crowd::create(*mesh);
  const glm::vec3 goal{25, 0, 28};
  const AgentId asked_once = crowd->add_agent({-25, 0, -28}, AgentParams{});
  const AgentId asked_always = crowd->add_agent({-27, 0, -28}, AgentParams{});
  // This agent is the yardstick: it shows how many updates the plan takes when nobody asks again.
  ASSERT_TRUE(crowd->set_destination(asked_once, goal));
  int once = -1, always = -1;
  for (int i = 0; i < 60 && (once < 0 || always < 0); ++i) {
    ASSERT_TRUE(crowd->set_destination(asked_always, goal));
    crowd->update(kDt);
    if (once < 0 && crowd->has_path(asked_once)) once = i;
    if (always < 0 && crowd->has_path(asked_always)) always = i;
  }
  // Checked first, so that a plan too long for the 60 updates is not mistaken for one that
  // repeated requests kept restarting.
  ASSERT_GE(once, 0);
  ASSERT_GE(always, 0) << "the plan was thrown away every frame";
  // The straight line is only about 76 m, so more than 300 m shows that the path really winds
  // between the walls.
  EXPECT_GT(crowd->remaining_distance(asked_always), 300.0f);
}

}  // namespace
}  // namespace ef::nav::test
