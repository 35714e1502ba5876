#pragma once
// A lava volume: enemies that enter burn, the player takes lethal damage, and whatever enters
// stops colliding.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class lav_trigger : public Component {
 public:
  static void bind(TypeBuilder<lav_trigger>& b);

  void on_trigger_enter(const TriggerInfo& info) override;
};

}  // namespace ef
