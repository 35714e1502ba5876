#pragma once
// The tutorial's guide on the player object: swaps instruction panels at the checkpoint volumes
// "trigger1" and "trigger2", on the pick-up of the tutorial item and on attacks, and freezes
// the player while an instruction is read. The panels' own controls bring the player back.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace ef {

class tutorial_kontrol : public Component {
 public:
  Ref<GameObject> move_instrucion;
  Ref<GameObject> move_forward_instrucion;
  Ref<GameObject> take_item_instruction;
  Ref<GameObject> take_axe_instruction;
  Ref<GameObject> shoot_instruction;
  Ref<GameObject> joystick;
  Ref<GameObject> attack_button;
  Ref<GameObject> inventory;
  Ref<GameObject> miss_info;
  Ref<GameObject> break_door_instruction;
  Ref<GameObject> kill_instruction;

  static void bind(TypeBuilder<tutorial_kontrol>& b);
  void on_trigger_stay(const TriggerInfo& info) override;

  void item_taken();
  void attacked();
  // Bound to the instruction panels' close controls: the controls come back and the player moves.
  void enable_player();

 private:
  void disable_player();
};

}  // namespace ef
