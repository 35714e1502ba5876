#pragma once
#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

// Along the local y axis.
class CapsuleCollider : public Collider {
 public:
  static void bind(TypeBuilder<CapsuleCollider>& b);

  float radius = 0.5f;
  float height = 2.0f;
};

}  // namespace ef
