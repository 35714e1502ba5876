#pragma once
// The running state machine of one Animator: current state and its time, the crossfade from
// the previous state, and the binding that writes poses onto the object's parts.
#include <memory>
#include <string>

#include "platform/anim/animation_controller.h"
#include "platform/anim/animator_binding.h"

namespace ef {

class Animator;
class AnimationLibrary;
class Log;

class AnimatorPlayback {
 public:
  // One frame for `a`: loads and binds on first use or after its controller name changed,
  // then advances by the delta its update mode picks, fires at most one transition and poses.
  void update(Animator& a, AnimationLibrary& library, Log& log, float scaled_dt, float unscaled_dt);

  // Bound to a usable controller (false while idle).
  bool ready() const { return ready_; }
  std::string state_name() const;
  // Seconds of clip time in the current state over the clip length; keeps growing while looping.
  float normalized_time() const;
  bool crossfading() const { return fading_; }

 private:
  struct Layer {
    size_t state = 0;
    float time = 0.0f;  // clip seconds since the state was entered
  };
  void prepare(Animator& a, AnimationLibrary& library, Log& log);
  void step(Animator& a, float dt);
  void sample(const Layer& layer, AnimPose& into) const;
  float normalized(const Layer& layer) const;

  bool tried_ = false;
  std::string tried_name_;  // controller name of the last load attempt
  std::shared_ptr<const AnimationController> controller_;
  AnimatorBinding binding_;
  bool ready_ = false;
  Layer current_;
  Layer previous_;
  bool fading_ = false;
  bool from_frozen_ = false;  // a fade interrupted by another blends from the pose it had reached
  float fade_time_ = 0.0f;
  float fade_duration_ = 0.0f;
  AnimPose from_pose_;
  AnimPose last_pose_;
  AnimPose pose_scratch_, from_scratch_;
};

}  // namespace ef
