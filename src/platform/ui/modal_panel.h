#pragma once
// A panel that takes the whole screen's attention while shown (pause, death, level complete, ...):
// everything drawn before it is neither drawn nor touchable, and the picture behind it is dimmed,
// so no HUD text or button shows or works through it.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class ModalPanel : public Component {
 public:
  float dim = 0.55f;  // alpha of the black laid over the 3D picture behind the panel

  static void bind(TypeBuilder<ModalPanel>& b);
};

}  // namespace ef
