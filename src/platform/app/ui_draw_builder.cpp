/*
 * Turns the laid-out widgets into quads and texts, in the order UiLayout::collect returns them.
 * For each node, build works out the moved rect, the tint and fade, and the shrink of a held
 * button, then adds halo, image, raw image and text in that order. The helpers walk from an object
 * up to its nearest Canvas, which is how a button's state reaches the icons and labels on it.
 */
#include "platform/app/ui_draw_builder.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/canvas.h"

namespace ef {

namespace {

// Widgets that move themselves by their local position (the joystick knob) are drawn there.
glm::vec2 local_offset(const GameObject& o) {
  // Sums the object's and its parents' positions, so a child follows a moved parent. The Canvas
  // itself is left out, and the caller multiplies the sum by the node's scale.
  glm::vec2 sum(0.0f);
  for (const GameObject* p = &o; p && !p->get_component<Canvas>(); p = p->parent())
    sum += glm::vec2(p->local_position());
  return sum;
}

// A control that is not interactable dims itself and everything drawn on it.
glm::vec4 tint_of(const GameObject& o) {
  // An interactable button does not end the walk: a disabled one further up still dims the object.
  // The nearest disabled one gives the tint.
  for (const GameObject* p = &o; p && !p->get_component<Canvas>(); p = p->parent())
    if (auto* b = p->get_component<Button>(); b && b->enabled() && !b->interactable) return b->disabled_tint;
  return glm::vec4(1.0f);
}

// The held button this object is drawn on, if any.
const Button* held_button(const GameObject& o) {
  for (const GameObject* p = &o; p && !p->get_component<Canvas>(); p = p->parent())
    if (auto* b = p->get_component<Button>(); b && b->enabled() && b->held()) return b;
  return nullptr;
}

// Scales about the button's centre, not the rect's own, so labels and icons keep their place on
// the button. With k 0.94 and centre (200, 125), the rect {100, 100, 200, 50} becomes {106, 101.5,
// 188, 47}.
glm::vec4 shrink_toward(glm::vec4 rect, glm::vec2 centre, float k) {
  glm::vec2 lo = centre + (glm::vec2(rect.x, rect.y) - centre) * k;
  return {lo.x, lo.y, rect.z * k, rect.w * k};
}

// Pressed: dark surfaces light up, light ones darken, so the change shows on either.
glm::vec4 pressed_colour(glm::vec4 c) {
  // Grey 0.2 is below the threshold and rises to 0.44; grey 0.8 is above it and falls to 0.576.
  // Alpha is kept, so a fade still holds.
  const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  glm::vec3 rgb = luma < 0.35f ? glm::mix(glm::vec3(c), glm::vec3(1.0f), 0.3f) : glm::vec3(c) * UiDrawBuilder::kPressedShade;
  return {rgb, c.a};
}

void add_image(const Image& img, glm::vec4 rect, float scale, glm::vec4 tint, bool pressed, const UiSprites& sprites,
               UiDrawList& out) {
  UiQuad q;
  q.rect = rect;
  q.colour = img.color * tint;
  if (pressed) q.colour = pressed_colour(q.colour);
  // Built-in names are matched before the lookup, so `named` is never asked for them. For
  // "rounded", the radius follows the shorter side: a 400x40 bar gets 12 pixels, and the cap is 16
  // at scale 1.
  if (img.sprite == "circle") q.texture = sprites.circle;
  else if (img.sprite == "ring") q.texture = sprites.ring;
  else if (img.sprite == "soft_dot") q.texture = sprites.soft_dot;
  else if (img.sprite == "vignette") q.texture = sprites.vignette;
  // Rounded panels are drawn with a real corner radius so stretched bars keep round ends.
  else if (img.sprite == "rounded") q.corner_radius = std::min(0.3f * std::min(rect.z, rect.w), 16.0f * scale);
  else if (!img.sprite.empty() && sprites.named) q.texture = sprites.named(img.sprite);
  q.fill = UiDrawBuilder::fill_from_name(img.fill_method);
  q.fill_amount = img.fill_amount();
  out.add(q);
}

}  // namespace

// An unknown name means no fill, so the image is drawn whole.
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

// The floor of 1.5 pixels holds up to 25-pixel text; at 50 pixels the rim is 3.
float UiDrawBuilder::outline_for(float pixel_size) { return std::max(1.5f, pixel_size * 0.06f); }

UiDrawList UiDrawBuilder::build(Engine& engine, glm::vec2 screen, const UiSprites& sprites) {
  UiDrawList out;
  std::vector<UiNode> nodes;
  build(engine, screen, sprites, nodes, out);
  return out;
}

void UiDrawBuilder::build(Engine& engine, glm::vec2 screen, const UiSprites& sprites, std::vector<UiNode>& nodes,
                          UiDrawList& out) {
  out.clear();
  UiLayout::collect(engine, screen, nodes);
  for (const UiNode& n : nodes) {
    const GameObject& o = *n.object;
    // Added before the panel's own quads, so it covers what was added earlier but not the panel.
    // It takes the panel's group alpha and fades with it.
    if (auto* m = o.get_component<ModalPanel>(); m && m->enabled() && m->dim > 0.0f) {
      UiQuad dim;
      dim.rect = {0.0f, 0.0f, screen.x, screen.y};
      dim.colour = {0.0f, 0.0f, 0.0f, std::min(m->dim, 1.0f) * CanvasGroup::alpha_of(o)};
      out.add(dim);
    }
    glm::vec4 rect = n.rect;
    glm::vec2 off = local_offset(o) * n.scale;
    rect.x += off.x;
    rect.y += off.y;
    glm::vec4 tint = tint_of(o);
    tint.a *= CanvasGroup::alpha_of(o);
    if (tint.a <= 0.0f) continue;  // a fully faded group draws nothing
    float text_scale = 1.0f;
    bool pressed = false;
    if (const Button* held = held_button(o)) {
      glm::vec4 br;
      // If the button has no rect, the widget keeps its size but still takes the pressed colour.
      if (UiLayout::rect_of(held->object(), screen, br)) {
        glm::vec2 boff = local_offset(held->object()) * n.scale;
        rect = shrink_toward(rect, glm::vec2(br.x + boff.x, br.y + boff.y) + 0.5f * glm::vec2(br.z, br.w), kPressedScale);
        text_scale = kPressedScale;
      }
      pressed = true;
    }
    if (auto* b = o.get_component<Button>(); b && b->enabled() && b->focused()) {
      // The pad's focus: a warm halo just outside the button, under it.
      const float grow = 6.0f * n.scale;
      UiQuad halo;
      // Grown from the already shrunk rect, so the halo follows a pressed button. It is added
      // before the image, which then covers its middle.
      halo.rect = {rect.x - grow, rect.y - grow, rect.z + 2 * grow, rect.w + 2 * grow};
      halo.colour = {1.0f, 0.78f, 0.35f, 0.95f * tint.a};
      halo.corner_radius = std::min(0.3f * std::min(halo.rect.z, halo.rect.w), 18.0f * n.scale);
      out.add(halo);
    }
    if (auto* img = o.get_component<Image>(); img && img->enabled()) add_image(*img, rect, n.scale, tint, pressed, sprites, out);
    if (auto* raw = o.get_component<RawImage>(); raw && raw->enabled()) {
      UiQuad q;
      q.rect = rect;
      q.colour = raw->color * tint;
      if (pressed) q.colour = pressed_colour(q.colour);
      out.add(q);
    }
    if (auto* t = o.get_component<Text>(); t && t->enabled() && !t->text.empty()) {
      UiText& u = out.add_text(t->text);
      u.rect = rect;
      // Shrinking the rect does not change the font, so the pressed scale is applied here as well.
      u.pixel_size = t->font_size * n.scale * text_scale;
      u.colour = t->color * tint;
      if (pressed) u.colour = pressed_colour(u.colour);
      u.halign = align_from_name(t->alignment);
      u.valign = VAlign::Middle;
      u.bold = t->bold;
      u.outline_px = outline_for(u.pixel_size);
    }
  }
}

}  // namespace ef
