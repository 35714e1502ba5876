#pragma once
// Marks what walking on a collider sounds like; FootstepSurface reads it from the object under the
// feet (or from the nearest parent that has one).
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class SurfaceSound : public Component {
 public:
  std::string footsteps;  // a looping footsteps clip, e.g. "footsteps_wood"

  static void bind(TypeBuilder<SurfaceSound>& b);
};

}  // namespace ef
