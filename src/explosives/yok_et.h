#pragma once
// Removes its own object a fixed time after it is created (short-lived effects carry it). A copy
// kept in the effect pool is hidden instead, and its wait begins again each time it is shown.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class yok_et : public Component {
 public:
  float despawn_time = 0.1f;
  bool havuzda = false;  // run time: set by the effect pool on its own copies

  void on_create() override;
  void on_enable() override;

  static void bind(TypeBuilder<yok_et>& b);

 private:
  Sequence destroy();
};

}  // namespace ef
