/*
 * Checks AnimationFile::parse from both sides, on text alone with no engine behind it. One
 * document that uses much of the format is parsed and the resulting controller is examined, then
 * two tables of broken documents must be refused with a message that names the fault. Most rows of
 * the first table splice a single fault into a valid base built by with(). The second table writes
 * its documents out whole, because with() can't vary states, default_state or update_mode.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_file.h"

namespace ef {
namespace {

// A valid file with a further clip and a transition list put in by each case.
std::string with(const std::string& clip, const std::string& transitions = "[]") {
  // The clip text lands right after the closing brace of "idle", still inside "clips", so it must
  // be empty or start with a comma: `, "b": {...}` gives the two clips idle and b. The transitions
  // text is a whole JSON list. The refusal cases lean on "walking" being the one declared bool and
  // "hit" the one declared trigger.
  return R"({
    "parameters": {"bools": ["walking"], "triggers": ["hit"]},
    "clips": {"idle": {"tracks": [{"path": "ArmL", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})" +
         clip + R"(},
    "states": {"idle": {"clip": "idle"}},
    "default_state": "idle",
    "transitions": )" + transitions + "}";
}

TEST(AnimationFile, ReadsClipsStatesAndTransitions) {
  AnimationController c;
  std::string err;
  // Asserted, not just expected, because the checks below index into lists that a failed parse may
  // leave empty.
  ASSERT_TRUE(AnimationFile::parse(R"({
    "update_mode": "unscaled",
    "parameters": {"bools": ["walking"], "triggers": ["hit"]},
    "clips": {
      "a": {"loop": true, "tracks": [
        {"path": "ArmL", "property": "rotation", "interpolation": "step",
         "keys": [{"time": 0, "value": [1, 2, 3]}, {"time": 0.5, "value": [4, 5, 6], "interpolation": "smooth"}]},
        {"property": "scale", "keys": [{"time": 0, "value": 2}]}]},
      "b": {"length": 2, "tracks": [
        {"path": "ArmL", "property": "rotation", "keys": [{"time": 1, "value": [0, 0, 0]}]},
        {"path": "Panel", "property": "color", "keys": [{"time": 0, "value": [1, 0.5, 0]}]}]}
    },
    "states": {"one": {"clip": "a", "speed": 2}, "two": {"clip": "b", "loop": true}},
    "default_state": "two",
    "transitions": [
      {"from": "any", "to": "one", "except": ["one"], "restart": true, "conditions": [{"trigger": "hit"}], "duration": 0.2},
      {"from": "one", "to": "two", "conditions": [{"bool": "walking", "value": false}], "exit_time": 0.75}
    ]
  })", c, err)) << err;
  EXPECT_EQ(c.update_mode, UpdateMode::Unscaled);
  ASSERT_EQ(c.clips.size(), 2u);
  // Clips and states are looked up by name, so the test doesn't depend on the order they are
  // stored in. Tracks, keys and transitions are indexed directly and so must keep the order of the
  // file.
  const AnimationClip& a = c.clips[c.find_clip("a")];
  const AnimationClip& b = c.clips[c.find_clip("b")];
  EXPECT_FLOAT_EQ(a.length, 0.5f);  // from the last key
  // The last key of "b" is at 1, so a written length wins over the one derived from the keys.
  EXPECT_FLOAT_EQ(b.length, 2.0f);
  // Key 0 names no interpolation and takes the track's "step"; key 1 names "smooth", which
  // overrides the track.
  EXPECT_EQ(a.tracks[0].keys[0].interp, Interp::Step);
  EXPECT_EQ(a.tracks[0].keys[1].interp, Interp::Smooth);
  EXPECT_EQ(a.tracks[1].keys[0].value, glm::vec4(2, 2, 2, 0));  // uniform scale
  EXPECT_EQ(b.tracks[1].keys[0].value, glm::vec4(1, 0.5f, 0, 1));  // alpha defaults to 1
  // The same part and property in two clips is one channel, so blends line them up.
  EXPECT_EQ(c.channels.size(), 3u);
  // Four tracks make three channels: ArmL's rotation is in both clips, while the scale without a
  // path and Panel's color add one each. Both clips list that rotation as track 0, so entry 0 of
  // each must refer to the same channel.
  EXPECT_EQ(a.channels[0], b.channels[0]);
  // default_state is held as an index into states, not as a name.
  EXPECT_EQ(c.states[c.default_state].name, "two");
  const AnimState& two = c.states[c.find_state("two")];
  EXPECT_TRUE(two.loop);  // the state overrides its clip
  EXPECT_FLOAT_EQ(c.states[c.find_state("one")].speed, 2.0f);
  ASSERT_EQ(c.transitions.size(), 2u);
  const AnimTransition& any = c.transitions[0];
  // "any" is a reserved value of from and not the index of a state.
  EXPECT_EQ(any.from, AnimTransition::kAny);
  // The names under "except" are resolved to state indexes while parsing.
  EXPECT_EQ(any.except, std::vector<int>{c.find_state("one")});
  EXPECT_TRUE(any.restart);
  EXPECT_FLOAT_EQ(any.duration, 0.2f);
  const AnimTransition& back = c.transitions[1];
  // A separate flag tells whether an exit time was given at all.
  EXPECT_TRUE(back.has_exit_time);
  EXPECT_FLOAT_EQ(back.exit_time, 0.75f);
  // The wanted value of a bool is folded into the kind of condition, so "value": false becomes
  // BoolFalse.
  EXPECT_EQ(back.conditions[0].kind, AnimCondition::Kind::BoolFalse);
}

// Each reason is a piece of the expected message. Some rows include the clip name and the track or
// key number, which pins down that the message says where the fault is and not just what it is.
TEST(AnimationFile, RefusesBrokenFilesWithAReason) {
  struct Case {
    // Holds its own copy, because with() returns a temporary that a plain pointer in the table
    // would outlive.
    std::string text;
    const char* reason;
  } cases[] = {
      {"{\"clips\": ", "not valid JSON"},
      {"[1, 2]", "must hold a JSON object"},
      {with(R"(, "b": {"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})"),
       "clip \"b\" track 0: unknown property \"wobble\""},
      {with(R"(, "b": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]})"),
       "position needs 3 numbers"},
      {with(R"(, "b": {"tracks": [{"property": "color_alpha", "keys": [{"time": 0, "value": [1]}]}]})"),
       "color_alpha needs a number"},
      {with(R"(, "b": {"tracks": [{"property": "scale", "keys": []}]})"), "\"keys\" must be a non-empty list"},
      {with(R"(, "b": {"tracks": [{"property": "scale", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 1}]}]})"),
       "key 1: times must be >= 0 and in order"},
      {with(R"(, "b": {"tracks": [{"property": "scale", "interpolation": "cubic", "keys": [{"time": 0, "value": 1}]}]})"),
       "interpolation must be linear, step or smooth"},
      {with(R"(, "b": {"lenght": 1, "tracks": []})"), "clip \"b\": unknown key \"lenght\""},
      {with("", R"([{"from": "idle", "to": "idle", "conditions": [{"trigger": "jump"}]}])"),
       "\"jump\" is not a declared trigger"},
      {with("", R"([{"from": "idle", "to": "idle", "conditions": [{"bool": "hit"}]}])"),
       "\"hit\" is not a declared bool"},
      {with("", R"([{"from": "any", "to": "idle", "exit_time": 1}])"), "transition 0: needs a condition"},
      {with("", R"([{"from": "idle", "to": "idle"}])"), "needs a condition or an exit_time"},
      {with("", R"([{"from": "idle", "to": "run", "exit_time": 1}])"), "names no state \"run\""},
      {with("", R"([{"from": "idle", "to": "idle", "exit-time": 1}])"), "unknown key \"exit-time\""},
      // Beyond a float: would become infinity.
      {with(R"(, "b": {"tracks": [{"property": "scale", "keys": [{"time": 1e39, "value": 1}]}]})"), "numeric \"time\""},
      {with(R"(, "b": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 1e39, 0]}]}]})"),
       "position needs 3 numbers"},
      {with(R"(, "b": {"tracks": [{"property": "scale", "keys": [{"time": 0, "value": -1e39}]}]})"), "scale is out of range"},
  };
  for (const Case& c : cases) {
    // A new controller and error string for each row, so nothing left by one refusal can satisfy
    // the next check.
    AnimationController out;
    std::string err;
    EXPECT_FALSE(AnimationFile::parse(c.text, out, err)) << c.reason;
    // A substring search, so the message may say more before and after the reason.
    EXPECT_NE(err.find(c.reason), std::string::npos) << "got: " << err;
  }
}

// The clips here have empty track lists, which must be accepted for the parser to get as far as
// the fault in the states. The last row has empty states as well, yet the message must still name
// update_mode.
TEST(AnimationFile, RefusesBadStates) {
  struct Case {
    // A pointer is enough here, since the rows are string literals, which last as long as the
    // program.
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"clips": {"a": {"tracks": []}}, "states": {"s": {"clip": "b"}}, "default_state": "s"})", "state \"s\": no clip \"b\""},
      {R"({"clips": {"a": {"tracks": []}}, "states": {"s": {"clip": "a"}}, "default_state": "t"})",
       "default_state \"t\" is not a state"},
      {R"({"clips": {"a": {"tracks": []}}, "states": {}, "default_state": "s"})", "\"states\" must be a non-empty object"},
      {R"({"clips": {"a": {"tracks": []}}, "states": {"s": {"clip": "a", "speed": "fast"}}, "default_state": "s"})",
       "\"speed\" must be a number"},
      {R"({"update_mode": "realtime", "clips": {}, "states": {}})", "update_mode must be scaled or unscaled"},
  };
  for (const Case& c : cases) {
    AnimationController out;
    std::string err;
    EXPECT_FALSE(AnimationFile::parse(c.text, out, err)) << c.reason;
    EXPECT_NE(err.find(c.reason), std::string::npos) << "got: " << err;
  }
}

}  // namespace
}  // namespace ef
