#pragma once
// Keeps the footsteps AudioSource on its object playing the clip of the ground underneath: each
// frame a short ray down from the feet finds the collider stood on and its SurfaceSound; ground
// without one, or none at all, keeps `default_clip`. Starting and stopping the steps is left to
// whoever walks; a clip swapped while playing restarts at once on the new surface.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class AudioSource;

class FootstepSurface : public Component {
 public:
  std::string default_clip = "footsteps";
  float probe = 0.35f;  // metres below the object's position the ground is looked for

  void update() override;
  // The clip for the ground under the object now.
  std::string clip_underfoot() const { return clip_name_underfoot(); }

  static void bind(TypeBuilder<FootstepSurface>& b);

 private:
  // Names the clip without copying it: the frame compares it with the playing one.
  const std::string& clip_name_underfoot() const;
};

}  // namespace ef
