#pragma once
// A lava surface: pickup items that touch it are destroyed.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class lav_collider : public Component {
 public:
  static void bind(TypeBuilder<lav_collider>& b);

  void on_collision_enter(const CollisionInfo& info) override;
};

}  // namespace ef
