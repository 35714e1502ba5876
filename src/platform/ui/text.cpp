/*
 * Registers a label's wording, font size, colour, alignment and weight as tuned fields under their
 * own names.
 */
#include "platform/ui/text.h"

#include "platform/core/type_registry.h"

namespace ef {

void Text::bind(TypeBuilder<Text>& b) {
  b.tuned("text", &Text::text)
      .tuned("font_size", &Text::font_size)
      .tuned("color", &Text::color)
      .tuned("alignment", &Text::alignment)
      .tuned("bold", &Text::bold);
}

}  // namespace ef
