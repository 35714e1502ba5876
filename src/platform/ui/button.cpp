/*
 * Runs a button's click bindings if it is interactable, active and enabled; otherwise press
 * returns false and runs nothing. The registered operation wraps press to drop that result.
 */
#include "platform/ui/button.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"

namespace ef {

bool Button::press() {
  if (!interactable || !is_active_and_enabled()) return false;
  invoke_bindings(engine(), on_click);
  return true;
}

void Button::bind(TypeBuilder<Button>& b) {
  b.tuned("interactable", &Button::interactable)
      .tuned("on_click", &Button::on_click)
      .tuned("disabled_tint", &Button::disabled_tint)
      .tuned("repeat_while_held", &Button::repeat_while_held)
      .operation("press", [](Button& btn) { btn.press(); });
}

}  // namespace ef
