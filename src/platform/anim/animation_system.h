#pragma once
// Plays every shown, enabled Animator once a frame, after game code has set its parameters.
#include <vector>

#include "platform/anim/animation_library.h"
#include "platform/core/engine_system.h"

namespace ef {

class Engine;
class Animator;

class AnimationSystem : public EngineSystem {
 public:
  // Registers itself with the engine; files come from <assets>/animations.
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void late_frame() override;
  AnimationLibrary& library() { return library_; }

 private:
  Engine& engine_;
  AnimationLibrary library_;
  std::vector<Animator*> animators_;  // this frame's, kept for its storage
};

}  // namespace ef
