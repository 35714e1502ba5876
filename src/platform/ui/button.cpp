#include "platform/ui/button.h"

#include "platform/core/engine.h"

namespace ef {

bool Button::press() {
  if (!interactable || !is_active_and_enabled()) return false;
  invoke_bindings(engine(), on_click);
  return true;
}

}  // namespace ef
