/*
 * A collider that adds a radius to the shared Collider fields.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

class SphereCollider : public Collider {
 public:
  static void bind(TypeBuilder<SphereCollider>& b);

  float radius = 0.5f;
};

}  // namespace ef
