#pragma once
#include <functional>
#include <string>
// The shown UI as a renderer draw list: images, plain rectangles and texts in drawing order.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ui_types.h"
#include "platform/ui/ui_layout.h"

namespace ef {

class Engine;

// Texture ids of the renderer's built-in sprites; zeros draw plain rectangles (tests need no GL).
struct UiSprites {
  TextureId circle = 0;
  TextureId ring = 0;
  TextureId soft_dot = 0;
  TextureId vignette = 0;
  // Any other sprite name (painted icons); 0 draws a plain rectangle.
  std::function<TextureId(const std::string&)> named{};
};

class UiDrawBuilder {
 public:
  // `screen` is the drawable size in pixels, the same the input layer lays widgets out with.
  static UiDrawList build(Engine& engine, glm::vec2 screen, const UiSprites& sprites);
  // The same into `out`, with `nodes` for the layout; both keep their storage between frames.
  static void build(Engine& engine, glm::vec2 screen, const UiSprites& sprites, std::vector<UiNode>& nodes,
                    UiDrawList& out);
  static UiFill fill_from_name(std::string_view name);
  static HAlign align_from_name(std::string_view name);
  // Width of the dark rim under text of that size, in pixels.
  static float outline_for(float pixel_size);
  // Pressed buttons draw darker and a little smaller, everything on them included.
  static constexpr float kPressedShade = 0.72f;
  static constexpr float kPressedScale = 0.94f;
};

}  // namespace ef
