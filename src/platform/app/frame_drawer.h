#pragma once
// Draws one frame of the engine's world and UI with the renderer (no swap).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"
#include "platform/render/ui_types.h"
#include "platform/ui/ui_layout.h"

namespace ef {

class Engine;
class Renderer;
class SceneSnapshot;

class FrameDrawer {
 public:
  explicit FrameDrawer(Renderer& renderer);
  ~FrameDrawer();

  // Render scale and anti-aliasing are read from the engine each frame.
  // `overlay` (console, notices) is drawn over the game's own UI.
  void draw(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
            const UiDrawList* overlay = nullptr);

 private:
  TextureId icon(const std::string& name);

  Renderer& renderer_;
  // Kept between frames so a steady scene is read without allocating.
  std::unique_ptr<SceneSnapshot> snapshot_storage_;
  SceneSnapshot& snapshot_;
  SceneView view_;
  std::vector<UiNode> nodes_;
  UiDrawList ui_;
  std::map<std::string, TextureId> icons_;  // painted once, on first use
};

}  // namespace ef
