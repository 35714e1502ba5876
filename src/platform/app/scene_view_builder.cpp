#include "platform/app/scene_view_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/app/scene_snapshot.h"

#include <utility>
#include "platform/core/engine.h"

namespace ef {

namespace {

void apply_environment(const EnvironmentState& env, SceneView& view) {
  // The hemisphere ambient keeps the palette's cool-above, warm-below split at the scene's strength.
  const glm::vec3 reference = EnvironmentState{}.ambient;
  // Kept below the palette's full ambient so sunlit faces stand out from shaded ones.
  view.ambient_sky = glm::clamp(env.ambient * (palette::ambient_sky / reference) * 0.8f, 0.0f, 1.5f);
  view.ambient_ground = glm::clamp(env.ambient * (palette::ambient_ground / reference) * 0.8f, 0.0f, 1.5f);
  view.sky.zenith = env.sky_top;
  view.sky.horizon = env.sky_horizon;
  // Fog leans toward the horizon colour so far walls melt into the sky instead of showing a seam.
  view.fog.colour = glm::mix(env.fog_colour, env.sky_horizon, 0.35f);
  // Grey-box arenas are ~45 m across: the scene's distances are pulled in so fog reads within them.
  view.fog.start = std::max(0.0f, env.fog_start * 0.4f);
  view.fog.end = std::max(view.fog.start + 1.0f, env.fog_end * 0.55f);
  view.fog.enabled = env.fog_end > 0.0f;
}

// Dusk look: a sun higher than this is lowered (same heading) so shadows stay long.
constexpr float kMaxSunElevation = glm::radians(26.0f);

glm::vec3 dusk_direction(glm::vec3 d) {
  glm::vec2 heading(d.x, d.z);
  float elevation = std::asin(std::clamp(-d.y, -1.0f, 1.0f));
  if (elevation <= kMaxSunElevation || glm::length(heading) < 1e-4f) return d;
  heading = glm::normalize(heading) * std::cos(kMaxSunElevation);
  return {heading.x, -std::sin(kMaxSunElevation), heading.y};
}

void apply_sun(const SunState& sun, SceneView& view) {
  view.sun.direction = dusk_direction(sun.direction);
  // A scene's light tints the warm dusk sun rather than replacing it, so white lights stay in palette.
  view.sun.colour = glm::mix(palette::sun_warm, sun.colour, 0.5f);
  view.sun.intensity = sun.intensity * 1.35f;
  view.sun.shadows = sun.shadows;
  view.sun.shadow_distance = 45.0f;
}

}  // namespace

std::optional<MeshKind> SceneViewBuilder::mesh_from_name(std::string_view name) {
  if (name == "box") return MeshKind::Box;
  if (name == "sphere") return MeshKind::Sphere;
  if (name == "capsule") return MeshKind::Capsule;
  if (name == "cylinder") return MeshKind::Cylinder;
  if (name == "plane") return MeshKind::Plane;
  if (name == "quad") return MeshKind::Quad;
  return std::nullopt;
}

RenderSettings SceneViewBuilder::settings(const Engine& engine) {
  RenderSettings s;
  s.render_scale = engine.service<GraphicsSettings>().render_scale();
  s.msaa_samples = engine.service<GraphicsSettings>().msaa_samples();
  return s;
}

SceneView SceneViewBuilder::build(Engine& engine) {
  SceneSnapshot snap;
  SceneView view;
  build(engine, snap, view);
  return view;
}

void SceneViewBuilder::build(Engine& engine, SceneSnapshot& snap, SceneView& view) {
  SceneSnapshot::read(engine, snap);
  // Every setting starts from its default as in a fresh view; the lists keep their storage.
  std::vector<DrawItem> items = std::move(view.items), held = std::move(view.view_model.items);
  std::vector<ParticleSprite> particles = std::move(view.particles);
  view = SceneView{};
  items.clear();
  held.clear();
  particles.clear();
  view.items = std::move(items);
  view.view_model.items = std::move(held);
  view.particles = std::move(particles);
  apply_environment(snap.environment, view);
  if (snap.sun) apply_sun(*snap.sun, view);
  if (snap.camera) {
    view.camera.position = snap.camera->position;
    view.camera.rotation = snap.camera->rotation;
    view.camera.fov_y_degrees = snap.camera->fov_y_degrees;
    view.camera.near_plane = snap.camera->near_clip;
    view.camera.far_plane = snap.camera->far_clip;
  } else {
    // Without a camera the view still shows the sky over the origin rather than nothing.
    view.camera = ViewCamera::look_at({0.0f, 6.0f, 18.0f}, {0.0f, 1.0f, 0.0f});
  }
  view.items.reserve(snap.meshes.size());
  view.view_model.fov_y_degrees = snap.view_model_fov;
  for (const MeshState& m : snap.meshes) {
    auto kind = mesh_from_name(m.mesh);
    if (!kind) continue;
    DrawItem d;
    d.mesh = *kind;
    d.model = m.model;
    d.colour = m.colour;
    d.cast_shadows = m.cast_shadows;
    d.unlit = m.unlit;
    d.id = m.id;
    if (m.view_model) {
      d.cast_shadows = false;  // the hand's shadow would land far from where the hand seems to be
      view.view_model.items.push_back(d);
    } else {
      view.items.push_back(d);
    }
  }
}

}  // namespace ef
