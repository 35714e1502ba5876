// Baked meshes on disk: used only when key, checksum and every tile hold; otherwise baked again.
#include <fstream>
#include <filesystem>
#include <functional>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_dir.h"

#include "nav_test_level.h"
#include "platform/nav/nav_bake_cache.h"

namespace ef::nav::test {
namespace {

// Floor and wall match the shared test level, without its island. The floor box is 1 high and
// centred at y = -0.5, so its top is y = 0. The wall spans z from -6 to 6, so a path from x = -5
// to x = 5 has to go round one end.
NavMeshBuilder level_builder() {
  NavMeshBuilder b;
  const glm::quat id(1, 0, 0, 0);
  b.add_box({0, -0.5f, 0}, id, {20, 1, 20});
  b.add_box({0, 1.0f, 0}, id, {1, 2, 12});
  return b;
}

TEST(NavBakeCache, KeepsWhatItWroteAndRefusesStaleOrDamagedFiles) {
  const auto dir = ef::test::fresh_test_dir("ef_bake");
  NavBakeCache cache(dir / "navcache");
  EXPECT_FALSE(cache.read("level_02", 7));  // nothing yet
  ASSERT_TRUE(cache.write("level_02", 7, "tiles"));
  EXPECT_EQ(cache.read("level_02", 7), "tiles");
  EXPECT_FALSE(cache.read("level_02", 8)) << "another key: the level changed";
  EXPECT_FALSE(cache.read("level_03", 7));

  // The intact bytes are kept in memory so that every damage below starts from the same good file
  // rather than from the previous damage.
  const auto file = cache.file_for("level_02");
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each entry edits the copy in place. The control must stay last, because the check below
  // expects only the last index to be readable. It also shows that rewriting the file this way
  // does not itself make it unreadable.
  const std::function<void(std::string&)> damages[] = {
      [](std::string& s) { s[s.size() - 12] ^= 1; },  // payload byte flipped
      [](std::string& s) { s.resize(s.size() - 3); },  // cut short
      [](std::string& s) { s[0] = 'X'; },              // not ours
      [](std::string&) {},                            // control: intact
  };
  for (size_t i = 0; i < std::size(damages); ++i) {
    std::string d = bytes;
    damages[i](d);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the cache reads the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << d;
    EXPECT_EQ(cache.read("level_02", 7).has_value(), i == std::size(damages) - 1) << "damage " << i;
  }
  // A scene name cannot lead the file out of the folder.
  EXPECT_EQ(cache.file_for("../../etc/x").parent_path(), dir / "navcache");

  // A regular file stands where the cache would need a folder, so the write cannot succeed
  // whatever rights the test runs with.
  std::ofstream(dir / "plain_file") << "x";
  NavBakeCache blocked(dir / "plain_file" / "navcache");
  std::string why;
  EXPECT_FALSE(blocked.write("level_02", 7, "tiles", &why));
  EXPECT_FALSE(why.empty());
  std::filesystem::remove_all(dir);
}

TEST(NavBakeCache, WritingTakesAwayTheTemporaryFilesOfKilledRuns) {
  const auto dir = ef::test::fresh_test_dir("ef_bake_orphans");
  NavBakeCache cache(dir / "navcache");
  ASSERT_TRUE(cache.write("level_02", 7, "tiles"));
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers copied from the parent, so the child prints
  // and cleans up nothing of the test run.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // gone: what it left behind is an orphan
  // The wait above has reaped the child. An unreaped child would remain as a zombie, and its pid
  // would still count as existing.
  const std::string dead = std::to_string(child);
  struct Left {
    std::string name;
    bool kept;
  };
  const Left files[] = {
      {"level_02.nav.tmp" + dead, false},  // a run killed mid-write
      {"level_02.nav.tmp1", true},         // a run still going (pid 1 always lives)
      {"level_03.nav.tmp" + dead, true},   // another scene's, taken when that scene is written
      {"level_02.nav.tmpx", true},         // not one of ours
  };
  for (const Left& f : files) std::ofstream(dir / "navcache" / f.name) << "half";
  // The write itself does the cleaning, and only for its own scene.
  ASSERT_TRUE(cache.write("level_02", 8, "tiles"));
  for (const Left& f : files) EXPECT_EQ(std::filesystem::exists(dir / "navcache" / f.name), f.kept) << f.name;
  EXPECT_EQ(cache.read("level_02", 8), "tiles");
  std::filesystem::remove_all(dir);
}

TEST(NavBake, BakedTilesGiveTheSameMesh) {
  const NavMeshBuilder b = level_builder();
  auto fresh = b.build(NavBuildSettings{});
  ASSERT_NE(fresh, nullptr);
  const std::string baked = fresh->baked_tiles();
  // Starts false, so only the build can turn it true. Without this check a silent second bake
  // would pass the comparisons below.
  bool used = false;
  auto again = b.build(NavBuildSettings{}, nullptr, &baked, &used);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(used);
  EXPECT_EQ(again->polygon_count(), fresh->polygon_count());
  EXPECT_EQ(again->tile_count(), fresh->tile_count());
  EXPECT_EQ(again->find_path({-5, 0, 0}, {5, 0, 0}), fresh->find_path({-5, 0, 0}, {5, 0, 0}));
}

// Tile data whose checksum holds but whose insides are wrong is dropped, and the mesh baked.
TEST(NavBake, UnsoundTilesAreBakedAgain) {
  const NavMeshBuilder b = level_builder();
  const std::string baked = b.build(NavBuildSettings{})->baked_tiles();
  // Three 4-byte integers come before the data. The size is the one at byte 8, which the last case
  // reads to copy one whole tile record.
  constexpr size_t kData = 12;  // first tile: x, y, size, then its data
  auto header = [](std::string& s) { return reinterpret_cast<dtMeshHeader*>(&s[kData]); };
  // Detour puts the vertices after the aligned header and the polygons after them. A vertex is
  // three floats, hence 12 bytes: with 10 vertices the polygons start 120 bytes past the header.
  auto first_poly = [&](std::string& s) {
    return reinterpret_cast<dtPoly*>(&s[kData + dtAlign4(sizeof(dtMeshHeader)) + 12 * header(s)->vertCount]);
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // Each case breaks one thing. 0x7fff stays below Detour's 0x8000 external link bit, so as a
  // neighbour it reads as a polygon index within the tile. The repeated tile is a complete record,
  // wrong only because it appears twice.
  const Case cases[] = {
      {"magic", [&](std::string& s) { header(s)->magic = 0; }},
      {"tile moved", [&](std::string& s) { header(s)->x += 1; }},
      {"more polygons than the data holds", [&](std::string& s) { header(s)->polyCount += 1; }},
      {"vertex index past the vertices", [&](std::string& s) { first_poly(s)->verts[0] = 0x7fff; }},
      {"neighbour past the polygons", [&](std::string& s) { first_poly(s)->neis[0] = 0x7fff; }},
      {"data cut short", [&](std::string& s) { s.resize(s.size() - 8); }},
      {"tile listed twice", [&](std::string& s) { s += s.substr(0, kData + *reinterpret_cast<int32_t*>(&s[8])); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = baked;
    c.damage(damaged);
    // Starts true, the opposite of the expected result, so the build has to clear it when it drops
    // the tiles.
    bool used = true;
    auto mesh = b.build(NavBuildSettings{}, nullptr, &damaged, &used);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(used);
    EXPECT_TRUE(mesh->reachable({-5, 0, 0}, {5, 0, 0}));
    EXPECT_FALSE(mesh->find_path({-5, 0, 0}, {5, 0, 0}).empty());
  }
}

}  // namespace
}  // namespace ef::nav::test
