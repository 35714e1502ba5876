/*
 * Registers the rectangle's colour and touch-blocking flag as tuned fields.
 */
#include "platform/ui/raw_image.h"

#include "platform/core/type_registry.h"

namespace ef {

void RawImage::bind(TypeBuilder<RawImage>& b) {
  b.tuned("color", &RawImage::color).tuned("raycast_target", &RawImage::raycast_target);
}

}  // namespace ef
