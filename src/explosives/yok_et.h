#pragma once
// Removes its own object a fixed time after it is created (short-lived effects carry it).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class yok_et : public Component {
 public:
  float despawn_time = 0.1f;

  void on_create() override;

  static void bind(TypeBuilder<yok_et>& b);

 private:
  Sequence destroy();
};

}  // namespace ef
