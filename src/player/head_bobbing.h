#pragma once
// Camera bob while walking: a sine on the camera's local y (or x), advanced per rendered frame.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ef {

class karakter_kontrol;

class head_bobbing : public Component {
 public:
  static void bind(TypeBuilder<head_bobbing>& b);

  float timer = 0.0f;
  float bobbingAmount = 0.1f;
  float bobbingSpeed = 0.18f;
  float midpoint = 1.0f;
  Ref<GameObject> m_camera;
  Ref<karakter_kontrol> m_character_control;
  bool not_camera = false;
  glm::vec3 bobPosition{0.0f};

  void update() override;
};

}  // namespace ef
