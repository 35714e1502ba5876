/*
 * Steps one controller through its transitions and reads the outcome from the state name and the
 * pose of two arms. Tests set bools and triggers between frames; the next frame picks a
 * transition, consumes the trigger that fired it and poses the parts. A state entered in a frame
 * stands at time 0 at the end of that frame, and the expected numbers count from there.
 * Transitions without a duration switch at once, while the two with one blend from the pose at
 * hand.
 */
#include "anim_fixture.h"

namespace ef::test {
namespace {

// ArmL's position tells the state apart: idle (0,0,0); walk x = 10 * clip time; hit y = 5;
// raised y = 8 with ArmR pitched 60 degrees; dead z = -1.
constexpr const char* kMachine = R"({
  "parameters": {"bools": ["walking"], "triggers": ["hit", "die", "raise", "lower", "unused"]},
  "clips": {
    "idle": {"length": 1, "loop": true, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
      {"path": "ArmR", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
    "walk": {"length": 1, "loop": true, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]},
    "hit": {"length": 0.5, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 5, 0]}]}]},
    "raised": {"length": 1, "loop": true, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 8, 0]}]},
      {"path": "ArmR", "property": "rotation", "keys": [{"time": 0, "value": [60, 0, 0]}]}]},
    "dead": {"length": 1, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 0, -1]}]}]}
  },
  "states": {"idle": {"clip": "idle"}, "walk": {"clip": "walk"}, "hit": {"clip": "hit"},
             "raised": {"clip": "raised"}, "dead": {"clip": "dead"}},
  "default_state": "idle",
  "transitions": [
    {"from": "any", "to": "dead", "except": ["dead"], "conditions": [{"trigger": "die"}]},
    {"from": "any", "to": "hit", "except": ["dead"], "conditions": [{"trigger": "hit"}]},
    {"from": "idle", "to": "walk", "conditions": [{"bool": "walking"}]},
    {"from": "walk", "to": "idle", "conditions": [{"bool": "walking", "value": false}]},
    {"from": "hit", "to": "idle", "exit_time": 1},
    {"from": "idle", "to": "raised", "conditions": [{"trigger": "raise"}], "duration": 0.5},
    {"from": "raised", "to": "idle", "conditions": [{"trigger": "lower"}], "duration": 0.5}
  ]
})";

// No frame has run when a test begins, so some tests set bools and triggers before the animator's
// first frame and rely on them being kept.
class AnimatorStateMachine : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    write_anim("machine", kMachine);
    a_ = rig("machine");
  }
  glm::vec3 arm() { return part(a_, "ArmL").local_position(); }
  float arm_r_pitch() { return part(a_, "ArmR").local_euler_angles().x; }
  Animator* a_ = nullptr;
};

TEST_F(AnimatorStateMachine, DefaultStatePlaysAndAdvances) {
  part(a_, "ArmL").set_local_position({3, 3, 3});  // the clip's pose replaces what was there
  frames(3);
  EXPECT_EQ(a_->state(), "idle");
  // Three frames of 0.1 s in a 1 s clip: unlike a state entered by a transition, the default state
  // already advances in its first frame.
  EXPECT_NEAR(a_->normalized_time(), 0.3f, 1e-4f);
  EXPECT_EQ(arm(), glm::vec3(0.0f));
  EXPECT_TRUE(engine().log().lines().empty());
}

TEST_F(AnimatorStateMachine, TriggerFiresOnceIsConsumedAndExitTimeLeaves) {
  frames(1);
  a_->set_trigger("hit");
  frames(1);
  EXPECT_EQ(a_->state(), "hit");
  EXPECT_FALSE(a_->is_trigger_set("hit"));
  EXPECT_EQ(arm(), glm::vec3(0, 5, 0));
  // Consumed, so the any-state transition does not restart the clip on later frames.
  frames(2);
  EXPECT_EQ(a_->state(), "hit");
  // Entered at 0, then two frames of 0.1 s: 0.2 of 0.5 s is 0.4. A restart in either frame would
  // give less.
  EXPECT_NEAR(a_->normalized_time(), 0.4f, 1e-4f);
  frames(4);  // past 0.5 s in the 0.5 s clip: exit time 1
  EXPECT_EQ(a_->state(), "idle");
  EXPECT_EQ(arm(), glm::vec3(0.0f));
  // The last trigger is remembered after it was consumed, and leaving by exit time doesn't clear
  // it.
  EXPECT_EQ(a_->last_trigger(), "hit");
}

TEST_F(AnimatorStateMachine, TriggerWithoutATransitionStaysSetUntilReset) {
  a_->set_trigger("unused");
  frames(5);
  EXPECT_TRUE(a_->is_trigger_set("unused"));
  a_->reset_trigger("unused");
  EXPECT_FALSE(a_->is_trigger_set("unused"));
  // A trigger whose transition can't leave the current state waits for one that can.
  a_->set_bool("walking", true);
  // In "idle" both "walking" and "raise" now have a transition ready. The one to "walk" stands
  // earlier in the list and wins, and "raise" can only be taken from "idle", so it stays pending.
  a_->set_trigger("raise");
  frames(2);
  EXPECT_EQ(a_->state(), "walk");
  EXPECT_TRUE(a_->is_trigger_set("raise"));
}

TEST_F(AnimatorStateMachine, BoolTurnsWalkOnAndOff) {
  frames(1);
  a_->set_bool("walking", true);
  frames(1);
  EXPECT_EQ(a_->state(), "walk");
  frames(4);
  // Four frames after entering, the clip is at 0.4 s, and x is ten times that.
  EXPECT_NEAR(arm().x, 4.0f, 1e-3f);
  frames(8);  // loops past its 1 s length
  // 0.4 + 0.8 = 1.2 s wraps to 0.2 s in the 1 s loop, so x is 2.
  EXPECT_NEAR(arm().x, 2.0f, 1e-3f);
  EXPECT_EQ(a_->state(), "walk");
  a_->set_bool("walking", false);
  frames(1);
  EXPECT_EQ(a_->state(), "idle");
  EXPECT_EQ(arm(), glm::vec3(0.0f));
}

TEST_F(AnimatorStateMachine, AnyStateTransitionLeavesEveryStateButItsExceptions) {
  a_->set_bool("walking", true);
  // The first of these frames takes "idle" to "walk", so "die" is fired from a state other than
  // the default.
  frames(2);
  a_->set_trigger("die");
  frames(1);
  EXPECT_EQ(a_->state(), "dead");
  EXPECT_EQ(arm(), glm::vec3(0, 0, -1));
  // "hit" is not taken out of "dead", so it stays pending and the pose holds.
  a_->set_trigger("hit");
  a_->set_trigger("die");
  frames(3);
  EXPECT_EQ(a_->state(), "dead");
  EXPECT_TRUE(a_->is_trigger_set("hit"));
  // The transition into "dead" lists "dead" as an exception too; otherwise the state would enter
  // itself again and use up the trigger.
  EXPECT_TRUE(a_->is_trigger_set("die"));
}

TEST_F(AnimatorStateMachine, CrossfadeBlendsPositionsAndRotations) {
  frames(1);
  a_->set_trigger("raise");
  frames(1);
  EXPECT_EQ(a_->state(), "raised");
  EXPECT_TRUE(a_->playback().crossfading());
  EXPECT_NEAR(arm().y, 0.0f, 1e-4f);  // the fade starts from the old pose
  frames(5, 0.05f);
  // Five frames of 0.05 s are 0.25 of the 0.5 s fade, so both parts stand half way: 0 to 8 gives 4
  // and 0 to 60 degrees gives 30. The raised clip holds constant values, so the blend alone moves
  // the arms.
  EXPECT_NEAR(arm().y, 4.0f, 1e-3f);
  EXPECT_NEAR(arm_r_pitch(), 30.0f, 0.05f);
  // Brings the fade to 0.55 s, one frame beyond its end, so rounding in the summed steps can't
  // leave it unfinished.
  frames(6, 0.05f);
  EXPECT_FALSE(a_->playback().crossfading());
  EXPECT_NEAR(arm().y, 8.0f, 1e-4f);
  EXPECT_NEAR(arm_r_pitch(), 60.0f, 0.05f);
}

TEST_F(AnimatorStateMachine, InterruptedCrossfadeStartsFromThePoseItReached) {
  frames(1);
  a_->set_trigger("raise");
  frames(1);
  frames(5, 0.05f);
  // Makes sure the first fade is half done, since the rest of the test takes 4 as its starting
  // point.
  ASSERT_NEAR(arm().y, 4.0f, 1e-3f);
  a_->set_trigger("lower");
  // This frame enters "idle" and starts the second fade at zero, so the pose must be the one just
  // reached.
  frames(1, 0.05f);
  EXPECT_EQ(a_->state(), "idle");
  EXPECT_NEAR(arm().y, 4.0f, 1e-3f);  // no jump back to the raised pose
  frames(5, 0.05f);
  // Half of the new fade from 4 to 0 gives 2. Fading from the full raised pose of 8 would give 4
  // here.
  EXPECT_NEAR(arm().y, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace ef::test
