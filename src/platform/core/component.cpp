/*
 * Forwards a component's enabling, sequences and delayed calls to its engine, which handles them
 * with the component as their owner.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ef {

void Component::set_enabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // Without an object and engine only the flag changes; the engine reads it later, when it brings
  // the object to life.
  if (object_ && engine_) engine_->on_component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && object_ && object_->active_in_hierarchy();
}

void Component::start_sequence(Sequence seq) { engine_->start_sequence(*this, std::move(seq)); }

void Component::stop_all_sequences() { engine_->stop_sequences(*this); }

FrameCache* Component::sequence_frames() const { return engine_ ? &engine_->scheduler().frames() : nullptr; }

void Component::invoke_after(float seconds, std::function<void()> fn) {
  engine_->invoke_after(*this, seconds, std::move(fn));
}

}  // namespace ef
