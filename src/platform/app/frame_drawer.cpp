/*
 * Turns the engine's state into one drawn frame in two steps: build reads the scene and UI into
 * view_ and ui_, and submit hands them to the renderer between begin_frame and end_frame. Those
 * members carry the result from one step to the other, so submit draws whatever the last build
 * left. UI icons are painted on demand and kept by name.
 */
#include "platform/app/frame_drawer.h"

#include "platform/app/scene_snapshot.h"
#include "platform/app/scene_view_builder.h"
#include "platform/app/ui_draw_builder.h"
#include "platform/core/engine.h"
#include "platform/render/icon_painter.h"
#include "platform/render/renderer.h"

namespace ef {

FrameDrawer::FrameDrawer(Renderer& renderer)
    : renderer_(renderer), snapshot_storage_(std::make_unique<SceneSnapshot>()), snapshot_(*snapshot_storage_) {}

FrameDrawer::~FrameDrawer() = default;

void FrameDrawer::draw(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
                       const UiOverlay* overlay) {
  build(engine, drawable, particles, overlay);
  submit(engine, drawable);
}

void FrameDrawer::build(Engine& engine, glm::ivec2 drawable, const std::vector<ParticleSprite>& particles,
                        const UiOverlay* overlay) {
  SceneViewBuilder::build(engine, snapshot_, view_);
  view_.particles = particles;
  UiSprites sprites{renderer_.builtin_sprite(BuiltinSprite::Circle), renderer_.builtin_sprite(BuiltinSprite::Ring),
                    renderer_.builtin_sprite(BuiltinSprite::SoftDot), renderer_.builtin_sprite(BuiltinSprite::Vignette)};
  sprites.named = [this](const std::string& name) { return icon(name); };
  UiDrawBuilder::build(engine, glm::vec2(drawable), sprites, nodes_, ui_);
  // The pointer may be set while the std::function is empty, and calling an empty one throws. The
  // overlay is added before prepare_ui so the renderer prepares the finished list.
  if (overlay && *overlay) (*overlay)(ui_, glm::vec2(drawable));
  renderer_.prepare_ui(ui_);
}

void FrameDrawer::submit(Engine& engine, glm::ivec2 drawable) {
  renderer_.begin_frame(drawable.x, drawable.y, SceneViewBuilder::settings(engine));
  renderer_.draw_scene(view_);
  renderer_.draw_ui(ui_);
  renderer_.end_frame();
}

TextureId FrameDrawer::icon(const std::string& name) {
  auto it = icons_.find(name);
  if (it != icons_.end()) return it->second;
  constexpr int kSize = 96;
  const std::vector<std::uint8_t> px = paint_icon(name, kSize);
  const TextureId id = px.empty() ? 0 : renderer_.create_texture(px.data(), kSize, kSize, false);
  // A name that paints nothing is stored as 0 too, so paint_icon is not run again for it.
  icons_[name] = id;
  return id;
}

}  // namespace ef
