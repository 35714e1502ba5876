#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ef {

// A text label.
class Text : public Component {
 public:
  static void bind(TypeBuilder<Text>& b);

  std::string text;
  float font_size = 32.0f;
  glm::vec4 color{1.0f};
  std::string alignment = "center";  // left, center, right
  bool bold = false;
};

}  // namespace ef
