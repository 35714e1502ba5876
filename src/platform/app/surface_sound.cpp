/*
 * Registers the clip name as a tuned value called "footsteps".
 */
#include "platform/app/surface_sound.h"

namespace ef {

void SurfaceSound::bind(TypeBuilder<SurfaceSound>& b) { b.tuned("footsteps", &SurfaceSound::footsteps); }

}  // namespace ef
