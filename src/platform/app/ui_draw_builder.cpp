#include "platform/app/ui_draw_builder.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

namespace ef {

namespace {

// Widgets that move themselves by their local position (the joystick knob) are drawn there.
glm::vec2 local_offset(const GameObject& o) {
  glm::vec2 sum(0.0f);
  for (const GameObject* p = &o; p && !p->get_component<Canvas>(); p = p->parent())
    sum += glm::vec2(p->local_position());
  return sum;
}

// A control that is not interactable dims itself and everything drawn on it.
glm::vec4 tint_of(const GameObject& o) {
  for (const GameObject* p = &o; p && !p->get_component<Canvas>(); p = p->parent())
    if (auto* b = p->get_component<Button>(); b && b->enabled() && !b->interactable) return b->disabled_tint;
  return glm::vec4(1.0f);
}

void add_image(const Image& img, glm::vec4 rect, float scale, glm::vec4 tint, const UiSprites& sprites, UiDrawList& out) {
  UiQuad q;
  q.rect = rect;
  q.colour = img.color * tint;
  if (img.sprite == "circle") q.texture = sprites.circle;
  else if (img.sprite == "ring") q.texture = sprites.ring;
  else if (img.sprite == "soft_dot") q.texture = sprites.soft_dot;
  // Rounded panels are drawn with a real corner radius so stretched bars keep round ends.
  else if (img.sprite == "rounded") q.corner_radius = std::min(0.3f * std::min(rect.z, rect.w), 16.0f * scale);
  q.fill = UiDrawBuilder::fill_from_name(img.fill_method);
  q.fill_amount = img.fill_amount();
  out.add(q);
}

}  // namespace

UiFill UiDrawBuilder::fill_from_name(std::string_view name) {
  if (name == "horizontal") return UiFill::Horizontal;
  if (name == "vertical") return UiFill::Vertical;
  if (name == "radial360") return UiFill::Radial360;
  return UiFill::None;
}

HAlign UiDrawBuilder::align_from_name(std::string_view name) {
  if (name == "left") return HAlign::Left;
  if (name == "right") return HAlign::Right;
  return HAlign::Centre;
}

UiDrawList UiDrawBuilder::build(Engine& engine, glm::vec2 screen, const UiSprites& sprites) {
  UiDrawList out;
  for (const UiNode& n : UiLayout::collect(engine, screen)) {
    const GameObject& o = *n.object;
    glm::vec4 rect = n.rect;
    glm::vec2 off = local_offset(o) * n.scale;
    rect.x += off.x;
    rect.y += off.y;
    glm::vec4 tint = tint_of(o);
    tint.a *= CanvasGroup::alpha_of(o);
    if (tint.a <= 0.0f) continue;  // a fully faded group draws nothing
    if (auto* img = o.get_component<Image>(); img && img->enabled()) add_image(*img, rect, n.scale, tint, sprites, out);
    if (auto* raw = o.get_component<RawImage>(); raw && raw->enabled()) {
      UiQuad q;
      q.rect = rect;
      q.colour = raw->color * tint;
      out.add(q);
    }
    if (auto* t = o.get_component<Text>(); t && t->enabled() && !t->text.empty()) {
      UiText u;
      u.text = t->text;
      u.rect = rect;
      u.pixel_size = t->font_size * n.scale;
      u.colour = t->color * tint;
      u.halign = align_from_name(t->alignment);
      u.valign = VAlign::Middle;
      u.bold = t->bold;
      out.add(std::move(u));
    }
  }
  return out;
}

}  // namespace ef
