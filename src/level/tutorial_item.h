#pragma once
// On the tutorial's item to pick up: the pick-up destroys the world item, which tells the guide.
#include "level/tutorial_kontrol.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class tutorial_item : public Component {
 public:
  Ref<tutorial_kontrol> control;

  static void bind(TypeBuilder<tutorial_item>& b);
  void on_destroy() override;
};

}  // namespace ef
