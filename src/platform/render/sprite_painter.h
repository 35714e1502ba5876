#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/render_types.h"

namespace ef {

// White RGBA pixels (shape in alpha, antialiased) of a built-in sprite, size x size.
std::vector<std::uint8_t> paint_builtin_sprite(BuiltinSprite sprite, int size);

}  // namespace ef
