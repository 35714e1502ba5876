#pragma once

#include <array>
#include <string_view>

namespace ef::test {

// Shared by the crash writer and the kill test: every key holds the same generation.
inline constexpr std::string_view kGenerationKey = "generation";
inline constexpr std::array<std::string_view, 6> kCrashKeys = {
    "generation", "audio volume", "a=b", "sensitivity \"x\"", "level.best", "\xE2\x9C\x93 done"};

}  // namespace ef::test
