#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace ef {

AnimationSystem::AnimationSystem(Engine& engine)
    : engine_(engine), library_(engine.config().assets_dir / "animations", engine.log()) {
  engine_.add_system(this);
}

AnimationSystem::~AnimationSystem() { engine_.remove_system(this); }

void AnimationSystem::late_frame() {
  const GameTime& t = engine_.time();
  // No visibility test exists yet, so every shown animator counts as on screen (always_animate
  // has nothing to override).
  engine_.find_components(animators_);
  for (Animator* a : animators_)
    if (a->is_active_and_enabled()) a->playback().update(*a, library_, engine_.log(), t.delta, t.unscaled_delta);
}

}  // namespace ef
