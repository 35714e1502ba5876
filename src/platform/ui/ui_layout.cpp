#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace ef {

namespace {

glm::vec4 child_rect(const GameObject& o, glm::vec4 parent_ref) {
  auto* r = o.get_component<UiRect>();
  return r ? r->resolve(parent_ref) : parent_ref;  // no rect: fills the parent
}

void walk(GameObject& o, glm::vec4 parent_ref, float scale, std::vector<UiNode>& out) {
  if (!o.active_self()) return;
  glm::vec4 ref = child_rect(o, parent_ref);
  out.push_back({&o, ref * scale, scale});
  for (auto* c : o.children()) walk(*c, ref, scale, out);
}

// Shown canvases in hierarchy order; a hidden subtree holds none that draw.
template <class F>
void find_canvases(GameObject& o, F& take) {
  if (!o.active_self()) return;
  if (auto* c = o.get_component<Canvas>()) take(c);
  for (auto* ch : o.children()) find_canvases(*ch, take);
}

}  // namespace

std::vector<UiNode> UiLayout::collect(Engine& engine, glm::vec2 screen) {
  std::vector<UiNode> out;
  collect(engine, screen, out);
  return out;
}

void UiLayout::collect(Engine& engine, glm::vec2 screen, std::vector<UiNode>& out) {
  out.clear();
  // Canvases sorted on the stack (a stable insertion sort): a frame's layout allocates nothing
  // once `out` has grown to the UI's size.
  constexpr std::size_t kMaxCanvases = 32;
  Canvas* canvases[kMaxCanvases];
  std::size_t count = 0;
  auto take = [&](Canvas* c) {
    if (!c->enabled() || count == kMaxCanvases) return;
    std::size_t i = count++;
    for (; i > 0 && canvases[i - 1]->sort_order > c->sort_order; --i) canvases[i] = canvases[i - 1];
    canvases[i] = c;
  };
  for (GameObject* root : engine.roots()) find_canvases(*root, take);
  for (std::size_t k = 0; k < count; ++k) {
    Canvas* c = canvases[k];
    float s = c->scale_for(screen);
    glm::vec4 root(0, 0, screen.x / s, screen.y / s);
    out.push_back({&c->object(), root * s, s});
    for (auto* ch : c->object().children()) walk(*ch, root, s, out);
  }
  // The last shown modal panel hides everything beneath it, for the eye and for fingers alike.
  for (std::size_t i = out.size(); i-- > 0;) {
    auto* m = out[i].object->get_component<ModalPanel>();
    if (m && m->enabled()) {
      out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

bool UiLayout::rect_of(const GameObject& obj, glm::vec2 screen, glm::vec4& rect) {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &obj; o; o = o->parent()) {
    if ((canvas = o->get_component<Canvas>())) break;
    chain.push_back(o);
  }
  if (!canvas) return false;
  float s = canvas->scale_for(screen);
  glm::vec4 r(0, 0, screen.x / s, screen.y / s);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = child_rect(**it, r);
  rect = r * s;
  return true;
}

}  // namespace ef
