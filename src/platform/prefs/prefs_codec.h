#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ef {

using PrefsMap = std::map<std::string, int32_t, std::less<>>;

// Outcome of parsing a stored settings file; `error` says what was wrong.
struct PrefsDecodeResult {
    bool ok = false;
    std::string error;
    PrefsMap values;
};

// Text layout, one entry per line, keys quoted with C-style escapes:
//   emberfall-settings v1
//   "some key" -42
//   end <entry count> <crc32 of all bytes above, 8 hex digits>
std::string encode_prefs(const PrefsMap& values);
PrefsDecodeResult decode_prefs(std::string_view text);

}  // namespace ef
