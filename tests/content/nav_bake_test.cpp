// A level's navigation mesh is baked once and taken from the cache on the next load; a damaged
// or unwritable cache still gives every level its mesh.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/nav/nav_mesh.h"
#include "support/level_world.h"
#include "support/test_dir.h"

namespace ef {
namespace {

TEST(LevelNavBake, SecondLoadTakesTheBakedMeshAndADamagedOneIsBakedAgain) {
  const auto dir = test::fresh_test_dir("ef_level_bake");
  test::LevelWorld world;
  NavigationSystem& nav = world.navigation();
  nav.set_bake_cache(dir);
  std::string err;
  // Returns the polygon count, or 0 without a mesh. The checks inside are EXPECT because gtest's
  // ASSERT can only be used where the function returns void.
  auto load = [&] {
    EXPECT_TRUE(world.load(18, err)) << err;
    world.frames(1);
    EXPECT_NE(nav.mesh(), nullptr);
    return nav.mesh() ? nav.mesh()->polygon_count() : 0;
  };
  const size_t polygons = load();
  EXPECT_FALSE(nav.built_from_cache());
  EXPECT_EQ(load(), polygons);
  EXPECT_TRUE(nav.built_from_cache());

  {
    // Opening for both reading and writing keeps the rest of the file, so a single byte at offset
    // 100 changes. The braces close the stream, which flushes that byte before the next load reads
    // the file.
    std::fstream f(dir / "level_18.nav", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.put('\x7f');
  }
  EXPECT_EQ(load(), polygons);
  EXPECT_FALSE(nav.built_from_cache()) << "damaged file used";
  EXPECT_EQ(load(), polygons);
  EXPECT_TRUE(nav.built_from_cache()) << "the rebaked mesh was written back";
  for (const auto& line : world.engine().log().lines()) ADD_FAILURE() << "log: " << line;
  std::filesystem::remove_all(dir);
}

TEST(LevelNavBake, UnwritableCacheStillLoadsAndSaysSoOnce) {
  const auto dir = test::fresh_test_dir("ef_level_bake_ro");
  // A plain file stands where the cache path needs a folder, so the folder cannot be created,
  // whatever rights the test runs with.
  std::ofstream(dir / "file") << "x";
  test::LevelWorld world;
  world.navigation().set_bake_cache(dir / "file" / "navcache");
  std::string err;
  // Two loads are needed: the second shows that the message is not repeated.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(world.load(3, err)) << err;
    world.frames(1);
    EXPECT_NE(world.navigation().mesh(), nullptr);
    EXPECT_FALSE(world.navigation().built_from_cache());
  }
  int lines = 0;
  for (const auto& line : world.engine().log().lines()) lines += line.find("baked meshes are not kept") != std::string::npos;
  EXPECT_EQ(lines, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ef
