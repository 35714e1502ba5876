#pragma once
// The scene's pause control: the shown button whose click pauses the game.
namespace ef {

class Engine;
class Button;

class PauseControl {
 public:
  static Button* find(Engine& engine);
  // Presses it as a tap would; false when the scene shows none (menus, pause already open).
  static bool press(Engine& engine);
};

}  // namespace ef
