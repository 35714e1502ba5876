#pragma once
// Where widgets are on the screen: rectangles in pixels (x, y, w, h; origin bottom-left),
// from each Canvas's reference resolution and the UiRect anchors below it.
#include <vector>

#include <glm/glm.hpp>

namespace ef {

class Engine;
class GameObject;
class Canvas;

struct UiNode {
  GameObject* object;
  glm::vec4 rect;  // pixels
  float scale;     // canvas scale: reference units to pixels
};

class UiLayout {
 public:
  // Every shown object under every shown Canvas, in drawing order (back to front). With a
  // ModalPanel shown, the list starts at the last one: what lies beneath it is left out.
  static std::vector<UiNode> collect(Engine& engine, glm::vec2 screen);
  // The same into `out`, reusing its storage.
  static void collect(Engine& engine, glm::vec2 screen, std::vector<UiNode>& out);
  // The rectangle of one object (its Canvas found above it); false if it is not under a Canvas.
  static bool rect_of(const GameObject& obj, glm::vec2 screen, glm::vec4& rect);
};

}  // namespace ef
