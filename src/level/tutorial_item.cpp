#include "level/tutorial_item.h"

#include "platform/core/engine.h"

namespace ef {

void tutorial_item::bind(TypeBuilder<tutorial_item>& b) { b.wired("control", &tutorial_item::control); }

void tutorial_item::on_destroy() {
  // Only a destroy asked for in play (the pick-up) counts; a scene being left takes it silently.
  bool asked = false;
  for (const GameObject* o = &object(); o && !asked; o = o->parent()) asked = o->destroy_pending();
  if (!asked) return;
  if (tutorial_kontrol* c = control.get()) c->item_taken();
}

}  // namespace ef
