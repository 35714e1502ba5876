/*
 * Gives animators controller names that lead to missing, broken, ill-fitting or out-of-folder
 * files, and checks that each bad one costs a single log line and leaves the animator without a
 * state. It also covers the library that hands out the files, which shares what it has read until
 * clear(), and the binding of an animator, which is tried again when the controller name changes.
 * Binding happens while frames run, so the tests set up the file and the rig first, then step,
 * then look at the log and the state.
 */
#include "anim_fixture.h"

namespace ef::test {
namespace {

// Parses without fault but asks for a part the rig lacks, so it fails on binding. ArmL does exist
// and comes first, which lets a test see whether a half-bound clip poses anything.
constexpr const char* kTail = R"({
  "clips": {"wag": {"loop": true, "tracks": [
    {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [1, 0, 0]}]},
    {"path": "Tail", "property": "rotation", "keys": [{"time": 0, "value": [0, 30, 0]}]}]}},
  "states": {"wag": {"clip": "wag"}},
  "default_state": "wag"
})";

// Valid JSON with a property that doesn't exist, so it is refused on reading, before any rig
// matters.
constexpr const char* kWobble = R"({
  "clips": {"c": {"tracks": [{"path": "ArmL", "property": "wobble", "keys": [{"time": 0, "value": 1}]}]}},
  "states": {"s": {"clip": "c"}},
  "default_state": "s"
})";

using AnimationLibraryTest = AnimTest;

TEST_F(AnimationLibraryTest, BadFileLogsOneLineAndLeavesTheAnimatorIdle) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* line;
  } cases[] = {
      {"missing", nullptr, "animation: animations/missing.json: file not found"},
      {"garbled", "{\"clips\": [", "animation: animations/garbled.json: not valid JSON"},
      {"wobble", kWobble, "animation: animations/wobble.json: clip \"c\" track 0: unknown property \"wobble\""},
      {"tail", kTail, "animation: animations/tail.json: no child \"Rig/Tail\""},
  };
  for (const Case& c : cases) {
    if (c.text) write_anim(c.name, c.text);
    Animator* a = rig(c.name);
    // Differs from the (1, 0, 0) that kTail would write, so a pose applied by mistake would show.
    part(a, "ArmL").set_local_position({0, 2, 0});
    a->set_trigger("x");
    frames(5);
    // The log is not emptied between rows, so each name must appear in its own line alone. A count
    // of 1 after five frames also shows that the failure isn't logged again every frame.
    EXPECT_EQ(log_lines_with(c.name), 1u) << c.name;
    EXPECT_TRUE(engine().log().contains(c.line)) << c.name << ": " << engine().log().lines().back();
    EXPECT_EQ(a->state(), "") << c.name;
    EXPECT_EQ(a->normalized_time(), 0.0f);
    // Nothing was posed, not even the parts that do exist.
    EXPECT_EQ(part(a, "ArmL").local_position(), glm::vec3(0, 2, 0)) << c.name;
    // With no controller running, nothing may consume the trigger.
    EXPECT_TRUE(a->is_trigger_set("x"));
    engine().destroy(&a->object());
  }
}

// Controller names come from scene data: none may reach outside the animations folder.
TEST_F(AnimationLibraryTest, ControllerNamesStayInsideTheAnimationsFolder) {
  // A directory that carries the name of a controller file, so "folder" leads to something that
  // exists but can't be read as a file.
  std::filesystem::create_directories(dir_ / "animations" / "folder.json");
  struct Case {
    const char* controller;
    const char* why;
  } cases[] = {
      {"/etc/hostname", "is an absolute path"},
      {"../../../../etc/hostname", "leaves the assets folder"},
      {"sub/../../escape", "leaves the assets folder"},
      {"folder", "is a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    Animator* a = rig(c.controller);
    frames(2);
    // back() below is undefined on an empty log, hence the assert.
    ASSERT_FALSE(engine().log().lines().empty()) << c.controller;
    EXPECT_EQ(log_lines_with(std::string("animations/") + c.controller + ".json"), 1u) << c.controller;
    EXPECT_NE(engine().log().lines().back().find(c.why), std::string::npos) << engine().log().lines().back();
    EXPECT_EQ(a->state(), "") << c.controller;
    engine().destroy(&a->object());
    frames(1);
  }
}

// Two rigs naming the same broken file must produce one line between them, not one each.
TEST_F(AnimationLibraryTest, FilesAreReadOnceAndShared) {
  write_anim("garbled", "nope");
  rig("garbled", "A");
  rig("garbled", "B");
  frames(3);
  EXPECT_EQ(log_lines_with("garbled"), 1u);

  write_anim("good", R"({"clips": {"c": {"tracks": []}}, "states": {"s": {"clip": "c"}}, "default_state": "s"})");
  auto first = system_->library().get("good");
  // Needed for the comparison below, which two null results would pass as well.
  ASSERT_TRUE(first);
  std::filesystem::remove(dir_ / "animations" / "good.json");
  // The file is gone from disk by now, so the same pointer can only come from what the library
  // kept.
  EXPECT_EQ(system_->library().get("good"), first);
  system_->library().clear();
  // After clear() the library has to go back to the disk, where there is nothing left to read.
  EXPECT_FALSE(system_->library().get("good"));
}

TEST_F(AnimationLibraryTest, ChangingTheControllerRebindsAndAnEmptyOneStaysQuiet) {
  write_anim("tail", kTail);
  Animator* a = rig("");
  frames(2);
  EXPECT_TRUE(engine().log().lines().empty());
  a->controller = "tail";
  frames(1);
  EXPECT_EQ(log_lines_with("tail.json"), 1u);
  engine().create_object("Tail", &a->object());
  frames(2);
  EXPECT_EQ(a->state(), "");  // a failed binding is not retried every frame
  // Passing through the empty name for a frame makes the next "tail" count as a change, and that
  // is what triggers the new binding.
  a->controller = "";
  frames(1);
  a->controller = "tail";
  frames(1);
  EXPECT_EQ(a->state(), "wag");
  EXPECT_EQ(part(a, "ArmL").local_position(), glm::vec3(1, 0, 0));
  EXPECT_NEAR(part(a, "Tail").local_euler_angles().y, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace ef::test
