#pragma once
// A loaded animation file: clips, and the state machine that picks which one plays.
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace ef {

class Animator;

enum class UpdateMode { Scaled, Unscaled };

struct AnimCondition {
  enum class Kind { Trigger, BoolTrue, BoolFalse };
  Kind kind = Kind::Trigger;
  std::string parameter;
};

struct AnimTransition {
  static constexpr int kAny = -1;
  int from = kAny;               // state index, or kAny
  int to = 0;
  std::vector<int> except;       // states an any-state transition does not leave
  bool restart = false;          // an any-state transition may re-enter its own target
  std::vector<AnimCondition> conditions;
  bool has_exit_time = false;
  float exit_time = 0.0f;        // normalized time of the source state
  float duration = 0.0f;         // crossfade, seconds
};

struct AnimState {
  std::string name;
  size_t clip = 0;
  float speed = 1.0f;
  bool loop = false;  // the clip's flag unless the state overrides it
};

// One (path, property) pair animated by some clip; poses are vectors indexed by channel.
struct AnimChannel {
  std::string path;
  AnimProperty property = AnimProperty::Position;
};

class AnimationController {
 public:
  std::string name;
  UpdateMode update_mode = UpdateMode::Scaled;
  std::vector<std::string> bools;
  std::vector<std::string> triggers;
  std::vector<AnimationClip> clips;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;  // tried in file order; the first that holds fires
  std::vector<AnimChannel> channels;
  size_t default_state = 0;

  int find_state(const std::string& state) const;
  int find_clip(const std::string& clip) const;
  // The first transition that may leave `state` now, or nullptr.
  const AnimTransition* pick(size_t state, float normalized_time, const Animator& a) const;
  // Index of the channel, added when new.
  size_t channel(const std::string& path, AnimProperty property);
};

}  // namespace ef
