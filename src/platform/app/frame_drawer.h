#pragma once
// Draws one frame of the engine's world and UI with the renderer (no swap).
#include <functional>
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

// Adds what the app draws over the game's UI (console, notices, frame figures) to the frame's
// list, with add_text, so steady overlays reuse the list's strings.
using UiOverlay = std::function<void(UiDrawList& out, glm::vec2 screen)>;

class FrameDrawer {
 public:
  explicit FrameDrawer(Renderer& renderer);
  ~FrameDrawer();

  // Render scale and anti-aliasing are read from the engine each frame.
  // `overlay` is drawn over the game's own UI.
  void draw(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
            const UiOverlay* overlay = nullptr);
  // draw in two halves: `build` reads the engine into this frame's scene and UI lists (no drawing,
  // so it may run while the GPU still draws the frame before), `submit` draws them.
  void build(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
             const UiOverlay* overlay = nullptr);
  void submit(Engine& engine, glm::ivec2 drawable);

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
