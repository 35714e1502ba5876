#include "platform/app/footstep_surface.h"

#include "platform/app/surface_sound.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/physics_types.h"
#include "platform/scene_physics/collider.h"

namespace ef {

namespace {
// The ray starts this far above the feet, so ground the step just reached still counts.
constexpr float kLift = 0.3f;
}  // namespace

const std::string& FootstepSurface::clip_name_underfoot() const {
  PhysicsQueries* physics = engine().find_service<PhysicsQueries>();
  if (!physics) return default_clip;
  // Our own capsule is not ground.
  const uint32_t mask = kDefaultQueryMask & ~(1u << object().layer());
  auto hit = physics->raycast(object().position() + glm::vec3(0, kLift, 0), {0, -1, 0}, kLift + probe, mask);
  if (!hit) return default_clip;
  GameObject* ground = hit->collider ? &hit->collider->object() : hit->object;
  if (!ground) return default_clip;
  const SurfaceSound* s = ground->get_component_in_parent<SurfaceSound>();
  return s && !s->footsteps.empty() ? s->footsteps : default_clip;
}

void FootstepSurface::update() {
  auto* steps = object().get_component<AudioSource>();
  if (!steps) return;
  const std::string& clip = clip_name_underfoot();
  if (clip == steps->clip) return;
  steps->clip = clip;  // reuses the source's storage once it has held a clip this long
  if (steps->is_playing()) steps->play();
}

void FootstepSurface::bind(TypeBuilder<FootstepSurface>& b) {
  b.tuned("default_clip", &FootstepSurface::default_clip);
  b.tuned("probe", &FootstepSurface::probe);
  b.property("clip_underfoot", &FootstepSurface::clip_underfoot);
}

}  // namespace ef
