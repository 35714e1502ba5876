#pragma once
// Draws one frame of the engine's world and UI with the renderer (no swap).
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"
#include "platform/render/ui_types.h"

namespace ef {

class Engine;
class Renderer;

class FrameDrawer {
 public:
  explicit FrameDrawer(Renderer& renderer);

  // Render scale and anti-aliasing are read from the engine each frame.
  // `overlay` (console, notices) is drawn over the game's own UI.
  void draw(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
            const UiDrawList* overlay = nullptr);

 private:
  TextureId icon(const std::string& name);

  Renderer& renderer_;
  std::map<std::string, TextureId> icons_;  // painted once, on first use
};

}  // namespace ef
