/*
 * Registers a light's colour, intensity and shadow switch as tuned fields by name.
 */
#include "platform/core/light.h"

#include "platform/core/type_registry.h"

namespace ef {

void Light::bind(TypeBuilder<Light>& b) {
  b.tuned("color", &Light::color).tuned("intensity", &Light::intensity).tuned("shadows", &Light::shadows);
}

}  // namespace ef
