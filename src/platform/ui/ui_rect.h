#pragma once
// Layout of a widget inside its parent's rectangle: anchors (fractions of the parent), pivot,
// offset of the pivot from the anchor point, and size added to the anchored span.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

class UiRect : public Component {
 public:
  static void bind(TypeBuilder<UiRect>& b);

  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchored_position{0.0f};
  glm::vec2 size{100.0f, 100.0f};

  // Rectangle in reference-canvas units given the parent's rectangle (x, y, w, h; y up).
  glm::vec4 resolve(glm::vec4 parent) const {
    glm::vec2 amin = glm::vec2(parent.x, parent.y) + anchor_min * glm::vec2(parent.z, parent.w);
    glm::vec2 amax = glm::vec2(parent.x, parent.y) + anchor_max * glm::vec2(parent.z, parent.w);
    glm::vec2 span = amax - amin + size;
    glm::vec2 anchor_point = amin + (amax - amin) * pivot;
    glm::vec2 origin = anchor_point + anchored_position - span * pivot;
    return {origin.x, origin.y, span.x, span.y};
  }
};

}  // namespace ef
