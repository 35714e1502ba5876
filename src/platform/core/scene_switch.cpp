/*
 * Exposes one operation that sets the engine's time scale back to 1 and requests a scene by build
 * index.
 */
#include "platform/core/scene_switch.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"

namespace ef {

void SceneSwitch::load_index(int32_t build_index) {
  engine().set_time_scale(1.0f);
  engine().scenes().request_load(build_index);
}

void SceneSwitch::bind(TypeBuilder<SceneSwitch>& b) {
  b.operation("load_index", &SceneSwitch::load_index);
}

}  // namespace ef
