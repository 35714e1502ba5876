#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// A primitive mesh drawn with a flat colour; models are built from several of these.
class MeshRenderer : public Component {
 public:
  static void bind(TypeBuilder<MeshRenderer>& b);

  std::string mesh = "box";  // box, sphere, capsule, cylinder, plane, quad
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  std::string texture;
  bool cast_shadows = true;
  bool unlit = false;
};

}  // namespace ef
