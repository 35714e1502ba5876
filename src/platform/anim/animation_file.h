#pragma once
// Reads the JSON text of an animation file (docs/animation.md) into a controller.
#include <string>

#include "platform/anim/animation_controller.h"

namespace ef {

class AnimationFile {
 public:
  // False with a one-line reason when the text is not a usable animation file.
  static bool parse(const std::string& text, AnimationController& out, std::string& error);
};

}  // namespace ef
