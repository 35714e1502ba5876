#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// A plain coloured rectangle.
class RawImage : public Component {
 public:
  static void bind(TypeBuilder<RawImage>& b);

  glm::vec4 color{1.0f};
  bool raycast_target = true;
};

}  // namespace ef
