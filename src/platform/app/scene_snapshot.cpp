#include "platform/app/scene_snapshot.h"

#include "platform/app/view_model.h"
#include "platform/core/camera.h"
#include "platform/core/environment.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/engine.h"

namespace ef {

namespace {

glm::vec3 rgb(const glm::vec4& c) { return {c.r, c.g, c.b}; }

}  // namespace

SceneSnapshot SceneSnapshot::read(Engine& engine) {
  SceneSnapshot s;
  read(engine, s);
  return s;
}

namespace {

// One walk over the shown hierarchy: world matrices build up from the parent's instead of
// climbing to the root for every mesh, hidden subtrees are skipped whole, and nothing is allocated
// once the mesh list has grown to the scene's size.
struct Walker {
  SceneSnapshot& s;
  const PoseHistory& poses;  // bodies the last physics step moved are drawn between its two poses
  float alpha;
  const Environment* env = nullptr;
  const Camera* camera = nullptr;
  const Light* light = nullptr;
  bool any_held = false;
  float held_fov = 0.0f;  // of the last ViewModel holding a mesh; 0 or less: the camera's

  void visit(const GameObject& o, const glm::mat4& parent_world, const ViewModel* held) {
    if (!o.active_self()) return;
    glm::mat4 world;
    if (!poses.drawn_matrix(o, alpha, world)) world = parent_world * o.local_matrix();
    // The nearest ViewModel above decides; a disabled one hands the meshes back to the world.
    if (const ViewModel* vm = o.get_component<ViewModel>()) held = vm->enabled() ? vm : nullptr;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      const Component* comp = c.get();
      if (auto* mr = dynamic_cast<const MeshRenderer*>(comp)) {
        s.meshes.push_back({mr->mesh, world, mr->color, mr->cast_shadows, mr->unlit, held != nullptr,
                            reinterpret_cast<std::uintptr_t>(mr)});
        if (held) {
          any_held = true;
          held_fov = held->field_of_view;
        }
      } else if (auto* cam = dynamic_cast<const Camera*>(comp)) {
        if (!camera && cam->main) camera = cam;
      } else if (auto* l = dynamic_cast<const Light*>(comp)) {
        if (!light) light = l;
      } else if (auto* e = dynamic_cast<const Environment*>(comp)) {
        if (!env) env = e;
      }
    }
    for (const GameObject* ch : o.children()) visit(*ch, world, held);
  }
};

}  // namespace

void SceneSnapshot::read(Engine& engine, SceneSnapshot& s) {
  s.camera.reset();
  s.sun.reset();
  s.meshes.clear();
  s.view_model_fov = SceneSnapshot{}.view_model_fov;
  Walker w{s, engine.poses(), engine.step_alpha()};
  for (const GameObject* root : engine.roots()) w.visit(*root, glm::mat4(1.0f), nullptr);
  const Environment fallback;
  const Environment* env = w.env ? w.env : &fallback;
  s.environment = {rgb(env->ambient), rgb(env->sky_top), rgb(env->sky_horizon), rgb(env->fog_color), env->fog_start,
                   env->fog_end};
  if (w.camera) {
    const GameObject& o = w.camera->object();
    s.camera = CameraPose{o.position(), o.rotation(), w.camera->field_of_view, w.camera->near_clip, w.camera->far_clip};
  }
  // The view model keeps the camera's lens unless the scene sets its own.
  if (w.any_held) s.view_model_fov = w.held_fov > 0.0f ? w.held_fov : (s.camera ? s.camera->fov_y_degrees : 60.0f);
  if (w.light)
    s.sun = SunState{glm::normalize(w.light->object().forward()), rgb(w.light->color), w.light->intensity,
                     w.light->shadows};
}

}  // namespace ef
