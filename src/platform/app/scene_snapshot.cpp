#include "platform/app/scene_snapshot.h"

#include "platform/app/view_model.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace ef {

namespace {

glm::vec3 rgb(const glm::vec4& c) { return {c.r, c.g, c.b}; }

}  // namespace

SceneSnapshot SceneSnapshot::read(Engine& engine) {
  SceneSnapshot s;
  const Environment fallback;
  const Environment* env = &fallback;
  for (auto* e : engine.find_components<Environment>())
    if (e->is_active_and_enabled()) {
      env = e;
      break;
    }
  s.environment = {rgb(env->ambient), rgb(env->sky_top), rgb(env->sky_horizon), rgb(env->fog_color), env->fog_start,
                   env->fog_end};
  if (Camera* cam = main_camera(engine)) {
    const GameObject& o = cam->object();
    s.camera = CameraPose{o.position(), o.rotation(), cam->field_of_view, cam->near_clip, cam->far_clip};
  }
  for (auto* light : engine.find_components<Light>())
    if (light->is_active_and_enabled()) {
      s.sun = SunState{glm::normalize(light->object().forward()), rgb(light->color), light->intensity, light->shadows};
      break;
    }
  for (auto* mr : engine.find_components<MeshRenderer>())
    if (mr->is_active_and_enabled()) {
      const ViewModel* vm = mr->object().get_component_in_parent<ViewModel>();
      if (vm && !vm->enabled()) vm = nullptr;
      // Drawn between the last two physics steps, so bodies move smoothly above 60 fps.
      s.meshes.push_back({mr->mesh, engine.poses().world_matrix(mr->object(), engine.step_alpha()), mr->color, mr->cast_shadows, mr->unlit, vm != nullptr,
                          reinterpret_cast<std::uintptr_t>(mr)});
      if (vm) s.view_model_fov = vm->field_of_view > 0.0f ? vm->field_of_view : (s.camera ? s.camera->fov_y_degrees : 60.0f);
    }
  return s;
}

}  // namespace ef
