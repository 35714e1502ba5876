#pragma once
// Animation state: bool flags and triggers that the game sets. The AnimationSystem reads them
// to drive the controller named here; without that system they stay exactly as set.
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator_playback.h"
#include "platform/core/component.h"

namespace ef {

class Animator : public Component {
 public:
  static void bind(TypeBuilder<Animator>& b);
  void on_create() override;

  std::string controller;       // animation data name
  bool always_animate = false;  // keep animating off screen
  std::string update_mode;      // "scaled", "unscaled", or empty for the controller's own

  void set_trigger(const std::string& name);
  void reset_trigger(const std::string& name);
  bool is_trigger_set(const std::string& name) const;
  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  // Observable for scripts: the last trigger set and how many were set.
  const std::string& last_trigger() const { return last_trigger_; }
  int32_t trigger_count() const { return trigger_count_; }
  // Consumes a pending trigger; the animation layer calls it when a transition fires.
  bool consume_trigger(const std::string& name);

  // Playback, for scripts and tests: empty / 0 while no controller plays.
  std::string state() const { return playback_.state_name(); }
  float normalized_time() const { return playback_.normalized_time(); }
  AnimatorPlayback& playback() { return playback_; }
  const AnimatorPlayback& playback() const { return playback_; }

 private:
  // A controller has a handful of flags: a short list searched in place beats a tree, and with
  // room kept from creation the first flag set mid-fight allocates nothing.
  std::vector<std::pair<std::string, bool>> bools_;
  std::vector<std::string> triggers_;
  std::string last_trigger_;
  int32_t trigger_count_ = 0;
  AnimatorPlayback playback_;
};

}  // namespace ef
