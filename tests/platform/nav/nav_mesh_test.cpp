// Building a navigation mesh from world boxes and querying it.
#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace ef::nav::test {
namespace {

class NavMeshQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mesh_ = build_level().release(); }
  static void TearDownTestSuite() { delete mesh_; }
  static NavMesh* mesh_;
};
NavMesh* NavMeshQueries::mesh_ = nullptr;

TEST_F(NavMeshQueries, PathGoesAroundTheWall) {
  const glm::vec3 a{-5, 0, 0}, b{5, 0, 0};
  auto path = mesh_->find_path(a, b);
  ASSERT_GE(path.size(), 3u);  // at least one corner at an end of the wall
  EXPECT_NEAR(glm::distance(path.front(), a), 0.0f, 0.05f);
  EXPECT_NEAR(glm::distance(path.back(), b), 0.0f, 0.05f);
  float length = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    length += glm::distance(path[i - 1], path[i]);
    for (int k = 0; k <= 100; ++k) {
      const glm::vec3 p = glm::mix(path[i - 1], path[i], k / 100.0f);
      EXPECT_FALSE(inside_wall(p, 0.3f)) << "segment " << i << " crosses the wall at " << p.x << "," << p.z;
      EXPECT_NEAR(p.y, 0.0f, 0.05f);
    }
  }
  EXPECT_GT(length, 2 * 6.0f);  // round the end at |z| >= 6 and back
}

TEST_F(NavMeshQueries, NearestPointSnapsOntoTheWalkableSurface) {
  struct Case {
    const char* what;
    glm::vec3 p;
    bool found;
  };
  const Case cases[] = {
      {"above the floor", {3, 0.6f, 3}, true},
      {"inside the wall", {0.3f, 0, 0}, true},
      {"just past the floor edge", {-10.3f, 0, 0}, true},  // the east edge lies on a tile seam
      {"far off the level", {100, 0, 100}, false},
      {"far below", {3, -5, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = mesh_->nearest_point(c.p);
    ASSERT_EQ(s.has_value(), c.found);
    if (!s) continue;
    EXPECT_NEAR(s->y, 0.0f, 0.05f);
    EXPECT_FALSE(inside_wall(*s, 0.2f));  // the wall and its margin are not walkable
    EXPECT_LE(std::abs(s->x), 10.0f);
  }
}

TEST_F(NavMeshQueries, WallTopIsNotMistakenForTheFloor) {
  // A small vertical extent keeps a point near the wall on the floor beside it.
  auto s = mesh_->nearest_point({-1.2f, 0.1f, 0});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->y, 0.0f, 0.25f);
}

TEST_F(NavMeshQueries, IslandIsUnreachable) {
  const glm::vec3 floor{-5, 0, 0}, island = kIslandCenter;
  ASSERT_TRUE(mesh_->nearest_point(island));
  EXPECT_TRUE(mesh_->find_path(floor, island).empty());
  EXPECT_FALSE(mesh_->reachable(floor, island));
  EXPECT_TRUE(mesh_->reachable(floor, {5, 0, 0}));
  EXPECT_TRUE(mesh_->find_path(floor, {100, 0, 0}).empty());  // off the mesh
}

TEST_F(NavMeshQueries, RaycastStopsAtTheWall) {
  auto blocked = mesh_->raycast({-5, 0, 0}, {5, 0, 0});
  ASSERT_TRUE(blocked);
  EXPECT_TRUE(blocked->hit);
  EXPECT_LT(blocked->point.x, -0.5f);
  EXPECT_GT(blocked->point.x, -1.5f);
  EXPECT_LT(blocked->normal.x, -0.5f);  // facing back towards the start

  auto clear = mesh_->raycast({-5, 0, 8}, {5, 0, 8});
  ASSERT_TRUE(clear);
  EXPECT_FALSE(clear->hit);
  EXPECT_NEAR(clear->point.x, 5.0f, 0.05f);

  EXPECT_FALSE(mesh_->raycast({100, 0, 0}, {0, 0, 0}));
}

TEST(NavMeshBuild, FailsWithAReason) {
  NavMeshBuilder empty;
  std::string error;
  EXPECT_EQ(empty.build(NavBuildSettings{}, &error), nullptr);
  EXPECT_FALSE(error.empty());

  // A floor too small for the agent radius leaves nothing walkable.
  NavMeshBuilder tiny;
  tiny.add_box({0, -0.5f, 0}, glm::quat(1, 0, 0, 0), {0.5f, 1, 0.5f});
  error.clear();
  EXPECT_EQ(tiny.build(NavBuildSettings{}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(NavMeshBuild, TrianglesFacingDownOrTooSteepAreNotWalkable) {
  const glm::quat id(1, 0, 0, 0);
  struct Case {
    const char* what;
    std::vector<uint32_t> indices;
    bool walkable;
  };
  const std::vector<glm::vec3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  const Case cases[] = {{"facing up", {0, 2, 1, 0, 3, 2}, true}, {"facing down", {0, 1, 2, 0, 2, 3}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBuilder b;
    b.add_triangles(quad, c.indices);
    auto mesh = b.build(NavBuildSettings{});
    EXPECT_EQ(mesh != nullptr, c.walkable);
  }
  // A 60 degree ramp with the default 45 degree limit.
  NavMeshBuilder ramp;
  ramp.add_box({0, 0, 0}, glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)), {8, 0.2f, 8});
  EXPECT_EQ(ramp.build(NavBuildSettings{}), nullptr);
}

}  // namespace
}  // namespace ef::nav::test

namespace ef::nav::test {
namespace {

// A 40 x 40 floor split by a wall along x = 0 whose only gap holds a door (owner 1).
class NavObstacle : public ::testing::Test {
 protected:
  void SetUp() override {
    const glm::quat id(1, 0, 0, 0);
    NavMeshBuilder b;
    b.add_box({0, -0.5f, 0}, id, {40, 1, 40});
    b.add_box({0, 1.5f, -11.5f}, id, {1, 3, 17});
    b.add_box({0, 1.5f, 11.5f}, id, {1, 3, 17});
    b.add_box({0, 1.5f, 0}, id, {0.4f, 3, 6}, kDoor);
    std::string error;
    mesh = b.build(NavBuildSettings{}, &error);
    ASSERT_NE(mesh, nullptr) << error;
  }
  static constexpr uint32_t kDoor = 1;
  const glm::vec3 west{-10, 0, 0}, east{10, 0, 0};
  std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavObstacle, DoorwayOpensAndClosesByRebuildingOnlyItsTiles) {
  ASSERT_GT(mesh->tile_count(), 4u);
  EXPECT_FALSE(mesh->reachable(west, east));

  const int opened = mesh->set_obstacle(kDoor, false);
  EXPECT_GE(opened, 1);
  EXPECT_LT(static_cast<size_t>(opened), mesh->tile_count());
  EXPECT_TRUE(mesh->reachable(west, east));
  auto path = mesh->find_path(west, east);
  ASSERT_FALSE(path.empty());
  for (const auto& p : path) EXPECT_LT(std::abs(p.z), 3.0f) << "through the doorway, not round the wall";

  EXPECT_EQ(mesh->set_obstacle(kDoor, false), 0);  // already out: nothing built
  EXPECT_EQ(mesh->set_obstacle(0, false), 0);      // permanent geometry cannot be taken out
  EXPECT_TRUE(mesh->reachable(west, east));

  EXPECT_EQ(mesh->set_obstacle(kDoor, true), opened);
  EXPECT_FALSE(mesh->reachable(west, east));
}

TEST_F(NavObstacle, PathsCrossTileSeams) {
  // Corner to corner of one side spans several tiles.
  auto path = mesh->find_path({-18, 0, -18}, {-2, 0, 18});
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(glm::distance(path.back(), glm::vec3(-2, 0, 18)), 0.0f, 0.1f);
}

TEST(NavMeshKey, FollowsGeometryOwnersAndSettings) {
  const glm::quat id(1, 0, 0, 0);
  NavMeshBuilder a, b, c;
  a.add_box({0, 0, 0}, id, {4, 1, 4});
  b.add_box({0, 0, 0}, id, {4, 1, 4});
  c.add_box({0, 0, 0}, id, {4, 1, 4}, 7);
  const NavBuildSettings s;
  NavBuildSettings finer;
  finer.cell_size = 0.2f;
  EXPECT_EQ(a.key(s), b.key(s));
  EXPECT_NE(a.key(s), c.key(s));
  EXPECT_NE(a.key(s), a.key(finer));
  b.add_box({5, 0, 0}, id, {1, 1, 1});
  EXPECT_NE(a.key(s), b.key(s));
}

}  // namespace
}  // namespace ef::nav::test
