/*
 * Searches the engine's buttons for the first enabled one with the pause operation among its click
 * bindings, and presses it; finding none gives null, then false.
 */
#include "platform/app/pause_control.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace ef {

namespace {
constexpr const char* kPauseOperation = "oyun_durdur";
}

Button* PauseControl::find(Engine& engine) {
  for (Button* b : engine.find_components<Button>()) {
    if (!b->is_active_and_enabled()) continue;
    for (const Binding& bind : b->on_click)
      if (bind.operation == kPauseOperation) return b;
  }
  return nullptr;
}

bool PauseControl::press(Engine& engine) {
  Button* b = find(engine);
  return b && b->press();
}

}  // namespace ef
