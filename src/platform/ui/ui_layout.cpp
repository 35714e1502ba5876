#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/modal_panel.h"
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

}  // namespace

std::vector<UiNode> UiLayout::collect(Engine& engine, glm::vec2 screen) {
  std::vector<Canvas*> canvases;
  for (auto* c : engine.find_components<Canvas>())
    if (c->is_active_and_enabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<UiNode> out;
  for (auto* c : canvases) {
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
  return out;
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
