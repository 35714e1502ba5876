/*
 * Computes a reflected CRC-32 one byte at a time through a 256-entry table that is built at
 * compile time.
 */
#include "platform/prefs/crc32.h"

#include <array>

namespace ef {
namespace {

constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = make_table();

}  // namespace

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    // Empty input skips the loop, so the result is 0.
    return c ^ 0xFFFFFFFFu;
}

}  // namespace ef
