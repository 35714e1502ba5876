#pragma once
#include <cstdint>

namespace ef::revive_codes {
// Fixed codes that revive operations compare their argument with; caller and callee share them.
inline constexpr int32_t reward = 48213;  // karakter_kontrol.reklam_odul, story levels
inline constexpr int32_t revive = 77031;  // karakter_kontrol.respawn
inline constexpr int32_t arcade = 60917;  // CastleDefense.respawn, the arcade rewind
}  // namespace ef::revive_codes
