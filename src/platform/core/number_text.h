#pragma once
// Strict number parsing for text from outside (flags, console lines, data files): the whole
// text must be one number within the given range, or the parse fails with a reason. No
// wrap-around, no trailing junk, no silent clamping.
#include <cstdint>
#include <string>
#include <string_view>

namespace ef {

bool parse_int_in(std::string_view text, int64_t min, int64_t max, int64_t& out, std::string& why);
bool parse_uint_in(std::string_view text, uint64_t max, uint64_t& out, std::string& why);
// Finite numbers only ("nan", "inf" and overflow are refused).
bool parse_double_in(std::string_view text, double min, double max, double& out, std::string& why);

}  // namespace ef
