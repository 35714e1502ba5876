/*
 * Binds the emitter's four public data fields by name; the enable counter stays out as run-time
 * state.
 */
#include "platform/app/particle_emitter.h"

#include "platform/core/type_registry.h"

namespace ef {

void ParticleEmitter::bind(TypeBuilder<ParticleEmitter>& b) {
  b.tuned("preset", &ParticleEmitter::preset)
      .tuned("burst", &ParticleEmitter::burst)
      .tuned("rate", &ParticleEmitter::rate)
      .tuned("amount", &ParticleEmitter::amount);
}

}  // namespace ef
