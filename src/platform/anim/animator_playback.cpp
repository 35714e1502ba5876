/*
 * Turns elapsed time into a written pose. A frame goes from update, which settles on a controller
 * and a delta, to step, which moves the clocks, takes a transition, samples the current state and
 * mixes in the outgoing one during a fade. controller_ may be dereferenced once ready_ is true, so
 * prepare sets that flag last. The pose buffers share the size and channel order of the binding's
 * rest pose.
 */
#include "platform/anim/animator_playback.h"

#include "platform/anim/animation_library.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ef {

void AnimatorPlayback::update(Animator& a, AnimationLibrary& library, Log& log, float scaled_dt, float unscaled_dt) {
  // Compares names rather than ready_, so a controller that failed to load is not tried again
  // every frame.
  if (!tried_ || a.controller != tried_name_) prepare(a, library, log);
  if (!ready_) return;
  UpdateMode mode = controller_->update_mode;
  if (a.update_mode == "scaled") mode = UpdateMode::Scaled;
  else if (a.update_mode == "unscaled") mode = UpdateMode::Unscaled;
  const float dt = mode == UpdateMode::Unscaled ? unscaled_dt : scaled_dt;
  // Frozen time leaves the state machine alone too: pending triggers fire once time runs again.
  if (dt <= 0.0f) return;
  step(a, dt);
}

void AnimatorPlayback::prepare(Animator& a, AnimationLibrary& library, Log& log) {
  tried_ = true;
  tried_name_ = a.controller;
  ready_ = false;
  fading_ = false;
  controller_.reset();
  if (a.controller.empty()) return;
  auto c = library.get(a.controller);
  if (!c) return;  // the library has logged why
  std::string error;
  if (!binding_.bind(a.object(), *c, error)) {
    log.write("animation: animations/" + a.controller + ".json: " + error);
    return;
  }
  controller_ = std::move(c);
  current_ = {controller_->default_state, 0.0f};
  last_pose_ = binding_.rest();
  // Every pose buffer sized now: the first blend or fade mid-fight allocates nothing.
  pose_scratch_ = from_scratch_ = from_pose_ = last_pose_;
  ready_ = true;
}

void AnimatorPlayback::step(Animator& a, float dt) {
  const AnimationController& c = *controller_;
  // Speed scales the clip clock but not the fade: at speed 2 a dt of 0.1 moves the clip 0.2 and
  // the fade 0.1.
  current_.time += dt * c.states[current_.state].speed;
  if (fading_) {
    if (!from_frozen_) previous_.time += dt * c.states[previous_.state].speed;
    fade_time_ += dt;
    // Ending the fade here keeps the blend weight below 1 and lets a transition on this same frame
    // start from a running state.
    if (fade_time_ >= fade_duration_) fading_ = false;
  }
  if (const AnimTransition* t = c.pick(current_.state, normalized(current_), a)) {
    for (const AnimCondition& cond : t->conditions)
      if (cond.kind == AnimCondition::Kind::Trigger) a.consume_trigger(cond.parameter);
    if (t->duration > 0.0f) {
      // fading_ must be read before it is set below: it tells whether one state or an unfinished
      // blend is being left.
      from_frozen_ = fading_;
      if (fading_) from_pose_ = last_pose_;
      else previous_ = current_;
      fading_ = true;
      fade_time_ = 0.0f;
      fade_duration_ = t->duration;
    } else {
      fading_ = false;
    }
    current_ = {static_cast<size_t>(t->to), 0.0f};
  }
  // Poses are sampled into kept buffers: a steady animation allocates nothing.
  AnimPose& pose = pose_scratch_;
  sample(current_, pose);
  if (fading_) {
    if (!from_frozen_) sample(previous_, from_scratch_);
    const AnimPose& from = from_frozen_ ? from_pose_ : from_scratch_;
    // A 0.5 s fade at dt 0.125 weighs 0 on the transition frame, then 0.25, 0.5 and 0.75, and is
    // over on the next.
    const float w = fade_time_ / fade_duration_;
    for (size_t i = 0; i < pose.size(); ++i) pose[i] = AnimatorBinding::blend(c.channels[i].property, from[i], pose[i], w);
  }
  binding_.apply(pose);
  last_pose_.swap(pose);
}

void AnimatorPlayback::sample(const Layer& layer, AnimPose& pose) const {
  const AnimState& s = controller_->states[layer.state];
  const AnimationClip& clip = controller_->clips[s.clip];
  // Starting from rest gives channels without a track in this clip their rest value, not a
  // leftover from the reused buffer.
  pose = binding_.rest();
  const float t = clip.wrap(layer.time, s.loop);
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    pose[clip.channels[i]] = track.held_pose ? *track.held_pose : AnimatorBinding::pose_value(track.property, track.sample(t));
  }
}

float AnimatorPlayback::normalized(const Layer& layer) const {
  const float len = controller_->clips[controller_->states[layer.state].clip].length;
  // A clip without length counts as played through, which also avoids dividing by zero.
  return len > 0.0f ? layer.time / len : 1.0f;
}

std::string AnimatorPlayback::state_name() const { return ready_ ? controller_->states[current_.state].name : ""; }

float AnimatorPlayback::normalized_time() const { return ready_ ? normalized(current_) : 0.0f; }

}  // namespace ef
