#pragma once
// Routes fingers to widgets: each finger goes to the top-most widget under it when it lands and
// stays with it until it lifts. A button is pressed when its finger lifts over it; a finger that
// slid off presses nothing. The input layer's touch list keeps every finger regardless.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace ef {

class Engine;
class GameObject;

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void input_ready() override;
  void scene_unloading() override {
    captured_.clear();
    held_.clear();
  }

  // The top-most widget that takes touches at a pixel, or nullptr (also for a blocking panel).
  GameObject* widget_at(glm::vec2 pixel, bool& blocked) const;
  // The widget a finger is held by, if any.
  GameObject* captured_by(int finger) const;

 private:
  glm::vec2 screen() const;
  void refresh_held(glm::vec2 screen);
  Engine& engine_;
  std::map<int, Ref<GameObject>> captured_;
  std::vector<Ref<GameObject>> held_;  // buttons drawn pressed this frame
};

}  // namespace ef
