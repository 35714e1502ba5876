/*
 * Finds the tap sound for a pressed button by searching outward, first among its own children,
 * then those of each ancestor, and stops at the first source it plays.
 */
#include "platform/ui/menu_sound.h"

#include "platform/core/audio_source.h"
#include "platform/core/engine.h"

namespace ef {

void MenuSound::tap_for(const GameObject& pressed) {
  for (const GameObject* o = &pressed; o; o = o->parent())
    for (const GameObject* c : o->children())
      if (auto* m = c->get_component<MenuSound>(); m && m->tap && m->is_active_and_enabled())
        if (auto* s = c->get_component<AudioSource>()) {
          s->play();
          return;
        }
}

void MenuSound::bind(TypeBuilder<MenuSound>& b) { b.tuned("tap", &MenuSound::tap); }

}  // namespace ef
