#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

// Static triangle mesh of a built-in primitive, scaled by the object ("plane", "box", ...).
class MeshCollider : public Collider {
 public:
  static void bind(TypeBuilder<MeshCollider>& b);

  std::string mesh = "plane";
};

}  // namespace ef
