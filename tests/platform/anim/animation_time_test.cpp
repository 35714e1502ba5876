/*
 * Measures how far an animator runs while time is scaled, frozen, or stopped for that animator
 * alone. Two controllers are written that differ in their update mode only. The tests then alter
 * the time scale, the animator's own mode, its enabled flag or its object's active flag, step a
 * few frames of 0.1 s and compare the distance run. A trigger set during a standstill shows
 * whether transitions wait as well.
 */
#include "anim_fixture.h"

namespace ef::test {
namespace {

// ArmL's x is the clip time, so it shows how far an animator has run.
constexpr const char* kRampBody = R"(
  "parameters": {"triggers": ["stop"]},
  "clips": {
    "ramp": {"length": 10, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 10, "value": [10, 0, 0]}]}]},
    "still": {"tracks": [{"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, -1, 0]}]}]}},
  "states": {"ramp": {"clip": "ramp"}, "still": {"clip": "still"}},
  "default_state": "ramp",
  "transitions": [{"from": "ramp", "to": "still", "conditions": [{"trigger": "stop"}]}]
})";

// The body has a closing brace but no opening one, so that a mode line can go first. That line
// must be empty or end with a comma.
std::string ramp(const char* mode_line) {
  std::string s = "{";
  s.append(mode_line);
  s.append(kRampBody);
  return s;
}

class AnimationTime : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    write_anim("scaled", ramp(""));
    write_anim("unscaled", ramp(R"("update_mode": "unscaled",)"));
  }
  static float ran(Animator* a) { return part(a, "ArmL").local_position().x; }
};

// An empty animator_mode leaves the file's mode in force; any other overrides it. At scale 0.5,
// four frames give 4 * 0.1 * 0.5 = 0.2 s of scaled time but 0.4 s of unscaled time.
TEST_F(AnimationTime, UpdateModePicksScaledOrUnscaledTime) {
  struct Case {
    const char* controller;
    const char* animator_mode;
    float time_scale;
    float expected;  // seconds run in 4 frames of 0.1 s
  } cases[] = {
      {"scaled", "", 1.0f, 0.4f},
      {"scaled", "", 0.5f, 0.2f},
      {"scaled", "", 0.0f, 0.0f},
      {"unscaled", "", 0.0f, 0.4f},
      {"unscaled", "", 0.5f, 0.4f},
      {"scaled", "unscaled", 0.0f, 0.4f},
      {"unscaled", "scaled", 0.0f, 0.0f},
  };
  int n = 0;
  for (const Case& c : cases) {
    Animator* a = rig(c.controller, "Rig" + std::to_string(n++));
    a->update_mode = c.animator_mode;
    // The row before may have left time frozen, and the first frame must run for each animator
    // alike.
    engine().set_time_scale(1.0f);
    frames(1);  // binds and runs 0.1 s
    engine().set_time_scale(c.time_scale);
    // Read after the binding frame, so the 0.1 s run there isn't counted.
    const float before = ran(a);
    frames(4);
    EXPECT_NEAR(ran(a) - before, c.expected, 1e-4f) << c.controller << " / '" << c.animator_mode << "' at " << c.time_scale;
    a->object().set_active(false);
  }
}

TEST_F(AnimationTime, FrozenTimeHoldsTriggersUntilItRuns) {
  Animator* a = rig("scaled");
  frames(1);
  engine().set_time_scale(0.0f);
  a->set_trigger("stop");
  frames(3);
  // The condition is met, but with no time passing the transition isn't taken and the trigger
  // isn't consumed.
  EXPECT_EQ(a->state(), "ramp");
  EXPECT_TRUE(a->is_trigger_set("stop"));
  engine().set_time_scale(1.0f);
  frames(1);
  EXPECT_EQ(a->state(), "still");
}

TEST_F(AnimationTime, DisabledOrHiddenAnimatorHoldsItsPoseAndResumes) {
  Animator* a = rig("scaled");
  frames(2);
  const float held = ran(a);
  a->set_enabled(false);
  frames(3);
  EXPECT_FLOAT_EQ(ran(a), held);
  // Two frames make 0.2 s of a 10 s clip, or 0.02; the three frames spent disabled add nothing.
  EXPECT_NEAR(a->normalized_time(), 0.02f, 1e-4f);
  // Game code may move a part while its animator is off.
  part(a, "ArmL").set_local_position({0, 0, 7});
  a->set_trigger("stop");
  frames(2);
  EXPECT_EQ(part(a, "ArmL").local_position(), glm::vec3(0, 0, 7));
  EXPECT_EQ(a->state(), "ramp");
  a->set_enabled(true);
  // Cleared before the animator runs again, or it would go to "still" and ArmL's x would no longer
  // show the time.
  a->reset_trigger("stop");
  a->object().set_active(false);
  frames(3);
  EXPECT_EQ(part(a, "ArmL").local_position(), glm::vec3(0, 0, 7));
  a->object().set_active(true);
  frames(1);
  // Resumes at 0.2 s and adds one frame, giving 0.3, and the clip's pose replaces the position set
  // by hand.
  EXPECT_NEAR(ran(a), held + 0.1f, 1e-4f);
}

}  // namespace
}  // namespace ef::test
