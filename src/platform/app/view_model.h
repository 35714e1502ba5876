#pragma once
// Marks what the camera holds (the gun, the held item) as the view model: its meshes are drawn in
// their own pass with `field_of_view`, over the world, so they never sink into walls. It also
// moves them as a hand would: they lag behind a turn of the view (sway) and bob with the walk,
// around the local position they start at. Sits on a child of the camera.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class ViewModel : public Component {
 public:
  // Degrees, vertical; 0 keeps the camera's, so effects placed in the world at the muzzle (the
  // flash) line up with the drawn barrel.
  float field_of_view = 0.0f;
  float sway = 0.0012f;         // metres of lag per degree the view turned in a frame
  float sway_limit = 0.035f;    // metres
  float sway_return = 9.0f;     // per second: how fast the lag settles
  float bob_amount = 0.01f;     // metres at a full walk
  float bob_stride = 1.7f;      // metres walked per bob cycle
  float full_walk = 6.0f;       // metres per second that count as a full walk

  void start() override;
  void late_update() override;

  glm::vec3 rest() const { return rest_; }
  glm::vec2 sway_offset() const { return sway_; }

  static void bind(TypeBuilder<ViewModel>& b);

 private:
  glm::vec3 rest_{0.0f};
  glm::vec2 sway_{0.0f};
  float last_yaw_ = 0.0f, last_pitch_ = 0.0f;
  float phase_ = 0.0f;
  bool seen_ = false;
};

}  // namespace ef
