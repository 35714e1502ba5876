#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// A sprite image; the fill amount crops it horizontally, vertically or radially.
class Image : public Component {
 public:
  std::string sprite;                   // built-in sprite name, empty for a plain rectangle
  glm::vec4 color{1.0f};
  float fill_amount = 1.0f;
  std::string fill_method = "none";     // none, horizontal, vertical, radial360
  bool raycast_target = true;           // takes touches (a panel background blocks fingers)
};

// A plain coloured rectangle.
class RawImage : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycast_target = true;
};

}  // namespace ef
