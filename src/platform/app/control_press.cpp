/*
 * Looks up on-screen buttons by the operation their click runs. Each query collects the laid-out
 * nodes afresh, so the answer fits the screen at the time of the call and nothing is kept between
 * calls. find stops at the first match and press acts on it, while arguments goes through all the
 * buttons.
 */
#include "platform/app/control_press.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/ui_layout.h"

namespace ef {

namespace {

// A float counts if it has no fraction: 3.0 gives 3, 2.5 gives nothing.
std::optional<int> whole_number(const Value& v) {
  if (v.kind == Value::Kind::Int) return static_cast<int>(v.i);
  if (v.kind == Value::Kind::Float && v.f == static_cast<float>(static_cast<int>(v.f))) return static_cast<int>(v.f);
  return std::nullopt;
}

// Walks the nodes from the last, which meets the front-most button first; `f` returns true to
// stop.
template <class F>
void each_shown_button(Engine& engine, glm::vec2 screen, F&& f) {
  auto nodes = UiLayout::collect(engine, screen);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    auto* b = it->object->get_component<Button>();
    if (b && b->enabled() && b->interactable && f(*b)) return;
  }
}

}  // namespace

Button* ControlPress::find(Engine& engine, glm::vec2 screen, std::string_view operation, std::optional<int> argument) {
  Button* found = nullptr;
  each_shown_button(engine, screen, [&](Button& b) {
    // When an argument is asked for, a binding without a whole number can't match, since an empty
    // optional differs from a set one.
    for (const Binding& bind : b.on_click)
      if (bind.operation == operation && (!argument || whole_number(bind.argument) == argument)) {
        found = &b;
        return true;
      }
    return false;
  });
  return found;
}

bool ControlPress::press(Engine& engine, glm::vec2 screen, std::string_view operation, std::optional<int> argument) {
  Button* b = find(engine, screen, operation, argument);
  return b && b->press();
}

std::vector<int> ControlPress::arguments(Engine& engine, glm::vec2 screen, std::string_view operation) {
  std::vector<int> out;
  each_shown_button(engine, screen, [&](Button& b) {
    for (const Binding& bind : b.on_click)
      if (bind.operation == operation)
        if (auto n = whole_number(bind.argument)) out.push_back(*n);
    return false;
  });
  std::sort(out.begin(), out.end());
  // unique drops equal neighbours, hence the sort before it: 3, 1, 3 becomes 1, 3.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool ControlPress::modal_shown(Engine& engine, glm::vec2 screen) {
  auto nodes = UiLayout::collect(engine, screen);
  return !nodes.empty() && nodes.front().object->get_component<ModalPanel>() != nullptr;
}

}  // namespace ef
