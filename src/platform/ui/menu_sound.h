#pragma once
// Marks the AudioSource on its object as a menu sound: the stingers of the level-complete and
// death panels, the tap of the buttons. The game mutes its master volume behind those panels;
// menu sounds are still heard, at the volume the game last played at. With `tap` set, the source
// plays whenever a finger presses a button under the same canvas.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class Engine;
class GameObject;

class MenuSound : public Component {
 public:
  bool tap = false;

  // Plays the tap sound that serves `pressed` (on it or one of its parents), if any.
  static void tap_for(const GameObject& pressed);

  static void bind(TypeBuilder<MenuSound>& b);
};

}  // namespace ef
