/*
 * Multiplies group alphas while climbing from an object to its canvas, or to the root if there is
 * none.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/type_registry.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace ef {

float CanvasGroup::alpha_of(const GameObject& obj) {
  float a = 1.0f;
  for (const GameObject* p = &obj; p; p = p->parent()) {
    if (auto* g = p->get_component<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
    // Tested after the group, so one on the canvas object itself still counts.
    if (p->get_component<Canvas>()) break;
  }
  return a;
}

void CanvasGroup::bind(TypeBuilder<CanvasGroup>& b) {
  b.tuned("alpha", &CanvasGroup::alpha);
}

}  // namespace ef
