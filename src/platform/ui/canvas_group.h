#pragma once
// Fades a widget and everything under it together (menus popping in).
#include "platform/core/component.h"

namespace ef {

class CanvasGroup : public Component {
 public:
  static void bind(TypeBuilder<CanvasGroup>& b);

  float alpha = 1.0f;

  // The product of every group's alpha from `obj` up to its canvas.
  static float alpha_of(const GameObject& obj);
};

}  // namespace ef
