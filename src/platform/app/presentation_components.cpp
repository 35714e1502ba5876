#include "platform/app/presentation_components.h"

#include "platform/app/footstep_surface.h"
#include "platform/app/particle_emitter.h"
#include "platform/app/surface_sound.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_presentation_components(TypeRegistry& r) {
  r.add<ParticleEmitter>("ParticleEmitter")
      .field("preset", &ParticleEmitter::preset)
      .field("burst", &ParticleEmitter::burst)
      .field("rate", &ParticleEmitter::rate)
      .field("amount", &ParticleEmitter::amount);
  r.bind<SurfaceSound>("SurfaceSound");
  r.bind<FootstepSurface>("FootstepSurface");
}

}  // namespace ef
