/*
 * Holds the parameters the game sets and answers the queries that transition conditions make of
 * them. A flag keeps its value until it is set again, while a trigger stays pending until it is
 * reset or consumed.
 */
#include "platform/anim/animator.h"

#include "platform/core/type_registry.h"

#include <algorithm>

namespace ef {

// Room for a few flags and pending triggers from the start, so the first one set mid-fight
// allocates nothing.
void Animator::on_create() {
  bools_.reserve(4);
  triggers_.reserve(4);
}

void Animator::set_bool(const std::string& name, bool value) {
  for (auto& [n, v] : bools_)
    if (n == name) {
      v = value;
      return;
    }
  bools_.emplace_back(name, value);
}

void Animator::set_trigger(const std::string& name) {
  // A trigger that is already pending is not queued twice, yet the count still rises: set twice
  // and consumed once, it leaves nothing pending and a count 2 higher.
  if (!is_trigger_set(name)) triggers_.push_back(name);
  last_trigger_ = name;
  ++trigger_count_;
}

void Animator::reset_trigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::is_trigger_set(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::get_bool(const std::string& name) const {
  for (const auto& [n, v] : bools_)
    if (n == name) return v;
  // A flag that was never set reads as false, so a BoolFalse condition holds for it from the
  // start.
  return false;
}

bool Animator::consume_trigger(const std::string& name) {
  if (!is_trigger_set(name)) return false;
  reset_trigger(name);
  return true;
}

void Animator::bind(TypeBuilder<Animator>& b) {
  b.tuned("controller", &Animator::controller)
      .tuned("always_animate", &Animator::always_animate)
      .tuned("update_mode", &Animator::update_mode)
      .property("state", &Animator::state)
      .property("normalized_time", &Animator::normalized_time)
      .property("last_trigger", &Animator::last_trigger)
      .property("trigger_count", &Animator::trigger_count)
      .operation("set_trigger", &Animator::set_trigger);
}

}  // namespace ef
