/*
 * Exposes the environment's colours and fog distances to the type registry as named tuned fields,
 * pairing each string with its member.
 */
#include "platform/core/environment.h"

#include "platform/core/type_registry.h"

namespace ef {

void Environment::bind(TypeBuilder<Environment>& b) {
  b.tuned("ambient", &Environment::ambient)
      .tuned("sky_top", &Environment::sky_top)
      .tuned("sky_horizon", &Environment::sky_horizon)
      .tuned("fog_color", &Environment::fog_color)
      .tuned("fog_start", &Environment::fog_start)
      .tuned("fog_end", &Environment::fog_end);
}

}  // namespace ef
