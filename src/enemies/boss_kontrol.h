#pragma once
// The boss's health bar.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/ui/image.h"

namespace ef {

class boss_kontrol : public Component {
 public:
  // The boss's health at creation: a full bar.
  static constexpr float kFullHealth = 3000.0f;

  Ref<Image> can_bari;

  static void bind(TypeBuilder<boss_kontrol>& b);

  void can_update(float can);
};

}  // namespace ef
