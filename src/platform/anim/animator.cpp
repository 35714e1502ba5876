#include "platform/anim/animator.h"

#include <algorithm>

namespace ef {

void Animator::set_trigger(const std::string& name) {
  if (!is_trigger_set(name)) triggers_.push_back(name);
  last_trigger_ = name;
  ++trigger_count_;
}

void Animator::reset_trigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::is_trigger_set(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::get_bool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

bool Animator::consume_trigger(const std::string& name) {
  if (!is_trigger_set(name)) return false;
  reset_trigger(name);
  return true;
}

}  // namespace ef
