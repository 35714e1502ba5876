/*
 * Paints small icons in software from signed distance shapes. A name selects a list of coloured
 * layers, and each pixel evaluates them back to front at its centre, turns distance into edge
 * coverage and blends the result. Distances are negative inside a shape and use the same 0..1
 * units as the coordinates, so an icon can be painted at different sizes from one description.
 */
#include "platform/render/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace ef {
namespace {

using Shape = std::function<float(glm::vec2)>;  // signed distance in icon units (0..1 square)

float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// The outline is exact but distances off it are approximate, so a soft edge can differ in width
// along the long axis.
float ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 r) { return (glm::length((p - c) / r) - 1.0f) * std::min(r.x, r.y); }
// h is the place along a-b nearest to p, clamped so that the ends become round caps of radius r.
// The points a and b must differ, or the division is by zero.
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  glm::vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// The first term is the distance outside the box, the second the depth inside it; one of them is
// always zero. At the centre of a box with half size (0.08, 0.06) the result is -0.06.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half) {
  glm::vec2 d = glm::abs(p - c) - half;
  return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  // Inside when on the same side of all three edges; distance to the nearest edge.
  auto edge = [&](glm::vec2 u, glm::vec2 v) {
    glm::vec2 e = v - u, w = p - u;
    glm::vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    // The second value is a cross product whose sign tells on which side of the edge p lies.
    return std::make_pair(glm::length(q), e.x * w.y - e.y * w.x);
  };
  auto [d0, s0] = edge(a, b);
  auto [d1, s1] = edge(b, c);
  auto [d2, s2] = edge(c, a);
  float d = std::min({d0, d1, d2});
  // Accepting all signs positive or all negative lets callers list the corners in either winding.
  bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

struct Layer {
  Shape shape;
  glm::vec4 colour;
};

// Layers are listed back to front, so their order matters. Within a shape, std::min joins two
// distances, std::max with a negated one cuts the second out of the first, and subtracting a
// constant grows the shape and rounds its corners.
std::vector<Layer> layers_of(std::string_view name) {
  const glm::vec4 wood{0.62f, 0.42f, 0.26f, 1}, steel{0.80f, 0.84f, 0.88f, 1}, dark{0.18f, 0.18f, 0.2f, 1};
  if (name == "icon_axe")
    return {{[](glm::vec2 p) { return segment(p, {0.25f, 0.15f}, {0.68f, 0.82f}, 0.05f); }, wood},
            {[](glm::vec2 p) { return std::max(circle(p, {0.62f, 0.74f}, 0.24f), -circle(p, {0.9f, 0.95f}, 0.2f)); }, steel}};
  if (name == "icon_knife")
    return {{[](glm::vec2 p) { return segment(p, {0.22f, 0.2f}, {0.38f, 0.38f}, 0.07f); }, dark},
            {[](glm::vec2 p) { return triangle(p, {0.36f, 0.46f}, {0.46f, 0.36f}, {0.84f, 0.84f}); }, steel}};
  if (name == "icon_grenade")
    return {{[](glm::vec2 p) { return ellipse(p, {0.5f, 0.42f}, {0.24f, 0.29f}); }, {0.38f, 0.46f, 0.26f, 1}},
            {[](glm::vec2 p) { return box(p, {0.5f, 0.76f}, {0.08f, 0.06f}); }, steel},
            {[](glm::vec2 p) { return segment(p, {0.58f, 0.8f}, {0.7f, 0.56f}, 0.025f); }, steel},
            {[](glm::vec2 p) { return segment(p, {0.3f, 0.42f}, {0.7f, 0.42f}, 0.012f); }, {0.22f, 0.28f, 0.16f, 1}}};
  if (name == "icon_timed_bomb")
    return {{[](glm::vec2 p) { return box(p, {0.5f, 0.42f}, {0.34f, 0.22f}) - 0.03f; }, {0.72f, 0.22f, 0.15f, 1}},
            {[](glm::vec2 p) { return circle(p, {0.5f, 0.44f}, 0.15f); }, {0.95f, 0.94f, 0.88f, 1}},
            {[](glm::vec2 p) { return segment(p, {0.5f, 0.44f}, {0.5f, 0.55f}, 0.018f); }, dark},
            {[](glm::vec2 p) { return segment(p, {0.5f, 0.44f}, {0.58f, 0.44f}, 0.018f); }, dark},
            {[](glm::vec2 p) { return segment(p, {0.3f, 0.66f}, {0.4f, 0.82f}, 0.02f); }, dark}};
  if (name == "icon_sticky_bomb")
    return {{[](glm::vec2 p) { return circle(p, {0.5f, 0.52f}, 0.27f); }, {0.3f, 0.62f, 0.24f, 1}},
            {[](glm::vec2 p) { return std::min(circle(p, {0.38f, 0.26f}, 0.07f), circle(p, {0.6f, 0.22f}, 0.06f)); },
             {0.55f, 0.85f, 0.4f, 1}},
            {[](glm::vec2 p) { return circle(p, {0.42f, 0.62f}, 0.06f); }, {0.7f, 0.92f, 0.6f, 1}}};
  if (name == "icon_torch")
    return {{[](glm::vec2 p) { return segment(p, {0.42f, 0.12f}, {0.54f, 0.56f}, 0.05f); }, wood},
            {[](glm::vec2 p) { return std::min(circle(p, {0.56f, 0.66f}, 0.14f), triangle(p, {0.43f, 0.7f}, {0.69f, 0.7f}, {0.62f, 0.95f})); },
             {0.98f, 0.55f, 0.15f, 1}},
            {[](glm::vec2 p) { return circle(p, {0.56f, 0.66f}, 0.07f); }, {1.0f, 0.9f, 0.45f, 1}}};
  return {};
}

}  // namespace

std::vector<std::uint8_t> paint_icon(std::string_view name, int size) {
  // Handled before the lookup, because an empty layer list means an unknown name.
  if (name == "icon_empty") return std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4, 0);
  const std::vector<Layer> layers = layers_of(name);
  if (layers.empty()) return {};
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Rows run bottom-up in the sprite, like the UI's y axis.
      const glm::vec2 p{(x + 0.5f) * pixel, (y + 0.5f) * pixel};
      glm::vec4 out{0.0f};
      for (const Layer& l : layers) {
        // Coverage falls from 1 to 0 across one pixel centred on the outline: half a pixel inside
        // gives 1, on the outline 0.5, half a pixel outside 0.
        const float a = std::clamp(0.5f - l.shape(p) / pixel, 0.0f, 1.0f) * l.colour.a;
        // out holds colour already multiplied by alpha, so the layer goes over it without a
        // division for each layer.
        const glm::vec3 rgb = glm::vec3(l.colour) * a + glm::vec3(out) * (1.0f - a);
        out = glm::vec4(rgb, a + out.a * (1.0f - a));
      }
      std::uint8_t* d = &px[(static_cast<size_t>(y) * size + x) * 4];
      // A single layer with red 0.8 and coverage 0.5 leaves 0.4 in out; dividing by alpha restores
      // 0.8, stored as 204 with alpha 128. Zero alpha gives black instead of a division by zero.
      const float inv = out.a > 0.0f ? 1.0f / out.a : 0.0f;  // unpremultiplied rows
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out[c] * inv, 0.0f, 1.0f) * 255.0f));
      d[3] = static_cast<std::uint8_t>(std::lround(out.a * 255.0f));
    }
  }
  return px;
}

}  // namespace ef
