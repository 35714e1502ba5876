#pragma once
// An ejected shell: thrown forward and to the left of its ejection port each time it is enabled.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

class casing : public Component {
 public:
  Ref<Rigidbody> rb;
  float velocity = 2.0f;

  void on_enable() override;

  static void bind(TypeBuilder<casing>& b);
};

}  // namespace ef
