/*
 * A box collision shape, sized by full edge lengths rather than half extents.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

class BoxCollider : public Collider {
 public:
  static void bind(TypeBuilder<BoxCollider>& b);

  glm::vec3 size{1.0f};
};

}  // namespace ef
