/*
 * Drives the developer console against a small scene with a player and a HUD, checking how text
 * commands find objects, change fields, press buttons and report results. The fixture writes the
 * scene, loads the build table and then makes the console, but the scene itself is loaded only
 * when a test runs "scene 0". Scripts go through run_lines, whose return code and printed summary
 * are both checked. Value parsing and comparison are tested apart, without an engine.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/console/console.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ef::test {
namespace {

class ConsoleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write("scenes/s.json", R"({"objects": [
      {"name": "Player", "tag": "Player",
       "components": [{"type": "Probe", "target": "HUD", "items": ["HUD/Label", "HUD/Go"]}]},
      {"name": "HUD", "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "hello"}]},
        {"name": "Go", "components": [{"type": "Button",
           "on_click": [{"target": "Player", "component": "Probe", "op": "add", "arg": 5}]}],
         "children": [{"name": "Caption", "components": [{"type": "Text", "text": "GO"}]}]}
      ]}
    ]})");
    build_table({"s"});
    // The callback is the console's way to advance the engine, one frame per call.
    console_ = std::make_unique<Console>(engine(), [this] { frames(1); });
  }
  Console::Result run(const std::string& line) { return console_->execute(line); }
  std::unique_ptr<Console> console_;
};

TEST_F(ConsoleTest, ResolvesEveryPathForm) {
  ASSERT_TRUE(run("scene 0").ok);
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"HUD/Label", "HUD/Label"},
      {"#Player", "Player"},
      {"#Player:Probe.target", "HUD"},
      {"#Player:Probe.items[1]", "HUD/Go"},
      {"#Player:Probe.target/[1]", "HUD/Go"},
      {"#Player:Probe.target/Go/Caption", "HUD/Go/Caption"},
      {"HUD/Go/Caption/..", "HUD/Go"},
      {"HUD/Label/../Go", "HUD/Go"},
      {"#Player:Probe.items[0]/../[1]", "HUD/Go"},
  };
  // In the last case items[0] is HUD/Label, ".." climbs to HUD, and [1] picks its second child,
  // HUD/Go. Child indexes count from zero.
  for (auto& c : cases) {
    std::string err;
    GameObject* o = console_->resolve_object(c.path, err);
    ASSERT_TRUE(o) << c.path << ": " << err;
    EXPECT_EQ(o, engine().find(c.expected)) << c.path;
  }
  std::string err;
  // The scene fills items with two entries and gives HUD two children, so both indexes lie past
  // the end and must produce an error, not a crash.
  EXPECT_FALSE(console_->resolve_object("#Player:Probe.items[5]", err));
  EXPECT_FALSE(console_->resolve_object("HUD/[9]", err));
  EXPECT_FALSE(console_->resolve_object("HUD/..", err)) << "a root has no parent";
}

TEST_F(ConsoleTest, EnabledFlagsAndSingleListElements) {
  std::vector<std::string> script = {
      "scene 0",
      "expect #Player Probe.enabled == true",
      "set HUD/Label Text.enabled false",
      "expect HUD/Label Text.enabled == false",
      "set #Player Probe.items[1] HUD",
      "expect #Player Probe.items[1] == \"HUD\"",
      "expect #Player Probe.items[0] == \"HUD/Label\"",
      "set #Player Probe.enabled false",
      "expect #Player Probe.enabled == false",
  };
  std::ostringstream out;
  EXPECT_EQ(console_->run_lines(script, "t", out), 0) << out.str();
  EXPECT_FALSE(engine().find("HUD/Label")->get_component<Text>()->enabled());
  auto* probe = engine().find("Player")->get_component<Probe>();
  // Read after the script has disabled the component, so the two frames below must leave the count
  // where it is.
  const int32_t updates = probe->updates;
  frames(2);
  EXPECT_EQ(probe->updates, updates) << "a disabled component gets no updates";
  // Three different refusals: an index past the two-item list, a number where a boolean is needed,
  // and an index on a field that is not a list.
  for (const char* bad : {"set #Player Probe.items[2] HUD", "set #Player Probe.enabled 1", "set #Player Probe.value[0] 1"}) {
    Console::Result r = run(bad);
    EXPECT_FALSE(r.ok) << bad;
  }
}

TEST_F(ConsoleTest, CommandsChangeAndCheckState) {
  // The value goes from 0 to 3 by the call, then to 8 because the button passes 5 to the same
  // operation. The second press finds the button inactive and leaves 8. The caption is then not
  // visible, yet its own active flag is still true.
  std::vector<std::string> script = {
      "scene 0",
      "expect text HUD/Go \"GO\"",
      "call #Player Probe.add 3",
      "expect #Player Probe.value == 3",
      "press HUD/Go",
      "expect #Player Probe.value == 8",
      "set HUD/Go GameObject.active false",
      "press HUD/Go",
      "expect #Player Probe.value == 8",
      "expect visible HUD/Go/Caption false",
      "expect active HUD/Go/Caption true",
      "set #Player Probe.speed 2",
      "expect #Player Probe.speed > 1.5",
      "set #Player Transform.position (1, 2, 3)",
      "expect #Player Transform.position == (1, 2, 3.00001)",
      "prefs set some_key 4",
      "expect pref some_key == 4",
      "expect pref other_key absent",
      "expect pref other_key == 0",
      "expect timescale == 1",
      "expect scene == 0",
      "call #Player Probe.name_it \"a b\"",
      "expect #Player Probe.label == \"a b\"",
  };
  std::ostringstream out;
  EXPECT_EQ(console_->run_lines(script, "t", out), 1);
  EXPECT_EQ(console_->failed(), 1) << out.str();
  EXPECT_NE(out.str().find("t:19: expect pref other_key == 0 -- found absent"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("13 passed, 1 failed"), std::string::npos) << out.str();
}

TEST_F(ConsoleTest, ErrorsNameTheLineAndStopTheScript) {
  const char* bad[] = {"bogus 1",          "call #Nobody Probe.bump", "call #Player Probe.nope",
                       "call #Player Nope.bump", "get #Player Probe.nothing", "call #Player Probe.add \"x\"",
                       "set #Player Probe.value 1.5", "frames -1"};
  for (const char* line : bad) {
    std::ostringstream out;
    // A new console for each bad line starts its pass and fail counts from zero.
    Console c(engine(), [this] { frames(1); });
    int code = c.run_lines({"scene 0", line, "expect #Player Probe.value == 0"}, "s", out);
    EXPECT_EQ(code, 1) << line;
    EXPECT_NE(out.str().find("ERROR s:2: "), std::string::npos) << out.str();
    // The third line would pass if it ran, because the value is still 0. Zero passes therefore
    // shows that an error ends the script, unlike a failed expectation.
    EXPECT_NE(out.str().find("0 passed, 1 failed"), std::string::npos) << out.str();
  }
}

TEST(ConsoleValues, ParseAndCompare) {
  struct Case {
    const char* found;
    const char* op;
    const char* expected;
    bool result;
  } cases[] = {
      {"3", "==", "3", true},     {"3", "<", "3", false},          {"0.1", "==", "0.10005", true},
      {"2.5", ">=", "2", true},   {"(1, 2)", "==", "(1, 2)", true}, {"(1, 2, 3)", "!=", "(1, 2, 4)", true},
      {"\"a\"", "==", "\"a\"", true}, {"true", "!=", "false", true}, {"-4", "<=", "-4.0", true},
  };
  // Equality between numbers allows a small difference: 0.1 and 0.10005 are 0.00005 apart and
  // count as equal, while vectors whose last parts are 3 and 4 do not.
  for (auto& c : cases) {
    Value a, b;
    std::string err;
    ASSERT_TRUE(parse_value(c.found, a, err)) << c.found;
    ASSERT_TRUE(parse_value(c.expected, b, err)) << c.expected;
    bool r = false;
    ASSERT_TRUE(compare_values(a, c.op, b, r, err)) << err;
    EXPECT_EQ(r, c.result) << c.found << " " << c.op << " " << c.expected;
  }
  Value v;
  std::string err;
  // A part that is not a number and a string without its closing quote are both parse errors.
  EXPECT_FALSE(parse_value("(1, x)", v, err));
  EXPECT_FALSE(parse_value("\"open", v, err));
}

}  // namespace
}  // namespace ef::test
