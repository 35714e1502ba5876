// Console lines and script files a hostile tester tried: numbers are read whole and within
// their range, and nothing that is not a script file runs as one.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/console/console.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

// Starts from a running scene in which Player carries a Probe and has one child, Camera, so a
// wrongly accepted line has a layer, a value and a child it could reach.
class HostileConsole : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write("scenes/s.json", R"({"objects": [{"name": "Player", "components": [{"type": "Probe"}],
                              "children": [{"name": "Camera"}]}]})");
    build_table({"s"});
    // The console is handed this callback to move time on; counting its calls lets a test tell
    // whether a line ran any frames.
    console_ = std::make_unique<Console>(engine(), [this] {
      ++stepped_;
      frames(1);
    });
    EXPECT_TRUE(console_->execute("scene 0").ok);
    // Zeroed after the load, so any frames that took do not count against the line under test.
    stepped_ = 0;
  }
  std::unique_ptr<Console> console_;
  int64_t stepped_ = 0;
};

// The name becomes part of the gtest case name, so it must be unique here and hold only letters,
// digits and underscores.
struct BadLine {
  const char* name;
  const char* line;
  const char* must_mention;
};

// The wrapping cases use numbers that turn valid when cut to 32 bits: 4294967297 is 2^32 + 1 and
// would become layer 1, and 4294967296 would become child index 0, which is Camera. Twenty nines
// do not fit 64 bits either, and 1e39 is a fine double but lies above the largest float, about
// 3.4e38.
const BadLine kBadLines[] = {
    {"frames_past_64_bits", "frames 99999999999999999999", "outside"},
    {"frames_negative", "frames -5", "outside"},
    {"frames_beyond_the_cap", "frames 1000001", "outside"},
    {"frames_with_junk", "frames 3x", "not a whole number"},
    {"wait_forever", "wait 1e300", "outside"},
    {"wait_negative", "wait -1", "outside"},
    {"wait_not_a_number", "wait nan", "not a finite number"},
    {"child_index_not_a_number", "get Player/[abc] GameObject.name", "no child [abc]"},
    {"child_index_wraps", "get Player/[4294967296] GameObject.name", "no child [4294967296]"},
    {"element_index_not_a_number", "get Player:Probe.items[abc] GameObject.name", "bad element index"},
    {"layer_wraps", "set Player GameObject.layer 4294967297", "0 to 31"},
    {"layer_out_of_range", "set Player GameObject.layer 99", "0 to 31"},
    {"int_argument_beyond_32_bits", "call Player Probe.add 4294967297", "takes a 32-bit whole number"},
    {"int_argument_past_64_bits", "call Player Probe.add 99999999999999999999", "number out of range"},
    {"float_field_beyond_float", "set Player Probe.speed 1e39", "Probe.speed"},
    {"pref_past_64_bits", "prefs set k 99999999999999999999", "prefs set"},
    {"axis_of_an_axis", "get Player Transform.position.x.y", "has no .y"},
};

class HostileLines : public HostileConsole, public ::testing::WithParamInterface<BadLine> {};

TEST_P(HostileLines, RefusedWithoutRunningAFrame) {
  const Console::Result r = console_->execute(GetParam().line);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find(GetParam().must_mention), std::string::npos) << r.output;
  EXPECT_EQ(stepped_, 0);
  // A layer cut to 32 bits would show here as 1, and a truncated add would show as 1 in the Probe
  // value below.
  EXPECT_EQ(engine().find("Player")->layer(), 0);
  EXPECT_EQ(engine().find("Player")->get_component<Probe>()->value, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLines, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Found by the fuzzer: a long run of axis suffixes recursed once per suffix until the stack ran out.
TEST_F(HostileConsole, AxisSuffixesAreReadOnce) {
  std::string line = "get Player Transform.position";
  // Two characters a round make a suffix of 200000 characters, which is also why the failure
  // message below prints only the first 200.
  for (int i = 0; i < 100000; ++i) line += ".z";
  const Console::Result r = console_->execute(line);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("has no .z"), std::string::npos) << r.output.substr(0, 200);
  // A single axis is still accepted, so the refusal above comes from the repeated suffix and not
  // from the axis itself.
  EXPECT_TRUE(console_->execute("get Player Transform.position.x").ok);
}

TEST_F(HostileConsole, LargestAcceptedNumbersStillWork) {
  EXPECT_TRUE(console_->execute("call Player Probe.add 2147483647").ok);
  EXPECT_EQ(engine().find("Player")->get_component<Probe>()->value, 2147483647);
  EXPECT_TRUE(console_->execute("set Player GameObject.layer 31").ok);
  EXPECT_TRUE(console_->execute("wait 0.05").ok);
  // The call and set lines step nothing; the three frames come from the wait, which fits a step of
  // 1/60 second: 0.05 * 60 = 3.
  EXPECT_EQ(stepped_, 3);
}

struct BadScript {
  const char* name;
  // Receives a path where nothing exists yet and puts the bad file there; the missing case leaves
  // it empty on purpose.
  void (*make)(const fs::path& at);
  const char* must_mention;
};

// Reading /dev/zero never reaches an end, and opening a FIFO to read normally blocks until a
// writer comes, so these must be refused by file type before any read, or the test hangs.
const BadScript kBadScripts[] = {
    {"folder", [](const fs::path& at) { fs::create_directories(at); }, "directory"},
    {"missing", [](const fs::path&) {}, "not found"},
    {"zero_device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "device"},
    {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "FIFO"},
    {"too_large", [](const fs::path& at) {
       std::ofstream(at) << "echo hi\n";
       // One byte past 16 MiB, 16777217 in all. The first line is a plain echo command, so the
       // size is what has to stop the script.
       fs::resize_file(at, (size_t{16} << 20) + 1);
     }, "larger than"},
};

class HostileScripts : public HostileConsole, public ::testing::WithParamInterface<BadScript> {};

TEST_P(HostileScripts, FailWithAClearError) {
  const fs::path script = dir_ / "script.txt";
  GetParam().make(script);
  std::ostringstream out;
  EXPECT_EQ(console_->run_script(script, out), 1);
  EXPECT_NE(out.str().find("ERROR cannot read script"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(GetParam().must_mention), std::string::npos) << out.str();
  // A script that can't be read still gets a summary, counted as one failure with nothing passed.
  EXPECT_NE(out.str().find("0 passed, 1 failed"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScripts, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ef::test
