#include "level/stage3_tutorial.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace ef {

void stage3_tutorial::bind(TypeBuilder<stage3_tutorial>& b) { b.operation("tutorial_bitir", &stage3_tutorial::tutorial_bitir); }

void stage3_tutorial::start() { engine().set_time_scale(0.0f); }

void stage3_tutorial::tutorial_bitir() { engine().set_time_scale(1.0f); }

void stage3_tutorial::late_update() {
  // Positive angles look up and turn left here, so down and right are negative.
  if (Camera* cam = main_camera(engine())) cam->object().set_euler_angles({-kPitchDown, -kYawRight, 0.0f});
}

}  // namespace ef
