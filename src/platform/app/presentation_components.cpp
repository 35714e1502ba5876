/*
 * Ties each presentation component type to its name in the registry; a new type needs its own line
 * here to be registered with them.
 */
#include "platform/app/presentation_components.h"

#include "platform/app/footstep_surface.h"
#include "platform/app/particle_emitter.h"
#include "platform/app/surface_sound.h"
#include "platform/app/view_model.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_presentation_components(TypeRegistry& r) {
  r.bind<ParticleEmitter>("ParticleEmitter");
  r.bind<SurfaceSound>("SurfaceSound");
  r.bind<FootstepSurface>("FootstepSurface");
  r.bind<ViewModel>("ViewModel");
}

}  // namespace ef
