#pragma once
// The font rasteriser trusts its input: a truncated or garbled font file makes it read out of
// bounds or recurse without end. This check walks every structure it will read first.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ef {

// True when `data` is a TrueType font (glyf outlines, one face) whose tables are intact
// (checksums), in bounds, and consistent; else false with the first fault in `why`.
bool check_truetype(const std::uint8_t* data, std::size_t size, std::string& why);

}  // namespace ef
