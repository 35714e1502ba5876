#pragma once
// Small painted item icons for the hotbar, by name ("icon_axe", ...), as RGBA rows.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ef {

// Empty for a name that has no icon; "icon_empty" is fully transparent.
std::vector<std::uint8_t> paint_icon(std::string_view name, int size);

}  // namespace ef
