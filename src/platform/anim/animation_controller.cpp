/*
 * Searches a controller's flat lists: for the index of a name or of a (path, property) pair, and
 * for the transition that may leave a given state. The latter tests each transition in list order
 * against the source state, the exit time and the Animator's parameters, and changes none of them.
 */
#include "platform/anim/animation_controller.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace ef {

namespace {

bool holds(const AnimCondition& c, const Animator& a) {
  switch (c.kind) {
    case AnimCondition::Kind::Trigger: return a.is_trigger_set(c.parameter);
    case AnimCondition::Kind::BoolTrue: return a.get_bool(c.parameter);
    case AnimCondition::Kind::BoolFalse: return !a.get_bool(c.parameter);
  }
  return false;
}

}  // namespace

int AnimationController::find_state(const std::string& state) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimationController::find_clip(const std::string& clip) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clip) return static_cast<int>(i);
  return -1;
}

const AnimTransition* AnimationController::pick(size_t state, float normalized_time, const Animator& a) const {
  const int s = static_cast<int>(state);
  for (const AnimTransition& t : transitions) {
    if (t.from == AnimTransition::kAny) {
      // While its conditions stay true, an any-state transition would re-enter its own target
      // again and again, so it is passed over there unless restart is set.
      if (t.to == s && !t.restart) continue;
      if (std::find(t.except.begin(), t.except.end(), s) != t.except.end()) continue;
    } else if (t.from != s) {
      continue;
    }
    if (t.has_exit_time && normalized_time < t.exit_time) continue;
    // all_of is true for an empty list, so a transition with only an exit time fires once that
    // time is reached.
    if (std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimCondition& c) { return holds(c, a); }))
      return &t;
  }
  return nullptr;
}

// Appends at the end, so indices handed out earlier stay valid.
size_t AnimationController::channel(const std::string& path, AnimProperty property) {
  for (size_t i = 0; i < channels.size(); ++i)
    if (channels[i].path == path && channels[i].property == property) return i;
  channels.push_back({path, property});
  return channels.size() - 1;
}

}  // namespace ef
