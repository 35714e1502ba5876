#pragma once
// The scene as the renderer sees it: main camera, sun, sky, fog and every shown mesh.
#include <optional>
#include <string_view>

#include "platform/render/render_types.h"

namespace ef {

class Engine;
class SceneSnapshot;

class SceneViewBuilder {
 public:
  // Particles are left empty; the caller adds its own.
  static SceneView build(Engine& engine);
  // The same into `view`, with `scratch` for the scene read; both keep their storage between
  // frames, so a steady scene builds its view without allocating.
  static void build(Engine& engine, SceneSnapshot& scratch, SceneView& view);
  static RenderSettings settings(const Engine& engine);
  static std::optional<MeshKind> mesh_from_name(std::string_view name);
};

}  // namespace ef
