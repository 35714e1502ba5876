#pragma once
// Keys, mouse buttons and pad buttons press the scene's own on-screen controls: the shown button
// whose click runs a given operation. Shown means drawn now (a modal panel hides what lies under
// it), so a desktop key can never reach a control a finger could not.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

class Engine;
class Button;

class ControlPress {
 public:
  // The front-most shown, interactable button with a binding to `operation` (with `argument`
  // when given).
  static Button* find(Engine& engine, glm::vec2 screen, std::string_view operation,
                      std::optional<int> argument = std::nullopt);
  static bool press(Engine& engine, glm::vec2 screen, std::string_view operation,
                    std::optional<int> argument = std::nullopt);
  // The shown buttons bound to `operation` with a whole-number argument, sorted by it.
  static std::vector<int> arguments(Engine& engine, glm::vec2 screen, std::string_view operation);
  // Whether a modal panel is shown.
  static bool modal_shown(Engine& engine, glm::vec2 screen);
};

}  // namespace ef
