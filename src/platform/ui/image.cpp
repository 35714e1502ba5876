/*
 * Registers the image's fields; fill_amount goes through its getter and setter, so values written
 * by name are clamped too.
 */
#include "platform/ui/image.h"

#include "platform/core/type_registry.h"

namespace ef {

void Image::bind(TypeBuilder<Image>& b) {
  b.tuned("sprite", &Image::sprite)
      .tuned("color", &Image::color)
      .property("fill_amount", &Image::fill_amount, &Image::set_fill_amount)
      .tuned("fill_method", &Image::fill_method)
      .tuned("raycast_target", &Image::raycast_target);
}

}  // namespace ef
