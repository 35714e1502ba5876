#pragma once

#include <cstdint>
#include <string_view>

namespace ef {

// Standard CRC-32 (IEEE, reflected, as used by zip/png).
uint32_t crc32(std::string_view bytes);

}  // namespace ef
