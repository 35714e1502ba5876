/*
 * Turns a whole piece of text into one number with std::from_chars, which ignores the locale and
 * skips no spaces. The parsers share one order of work: drop a leading plus, parse, refuse
 * anything but a full match, then check the range. The result is written only on success, and the
 * reason only on failure.
 */
#include "platform/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ef {
namespace {

std::string range_text(std::string_view text, const std::string& min, const std::string& max) {
  std::string s = "'";
  s += text;
  s += "' is outside ";
  s += min;
  s += "..";
  s += max;
  return s;
}

std::string not_a_number(std::string_view text, const char* kind) {
  std::string s = "'";
  s += text;
  s += "' is not ";
  s += kind;
  return s;
}

}  // namespace

bool parse_int_in(std::string_view text, int64_t min, int64_t max, int64_t& out, std::string& why) {
  std::string_view t = text;
  // from_chars takes no leading plus, so one is dropped here. The look at the next character keeps
  // "+-5" from passing as -5.
  if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  // On overflow from_chars still moves ptr past all the digits, so "99999999999999999999" gets
  // through to the range message below, while "12x" stops at the x and fails here.
  if (t.empty() || ptr != t.data() + t.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    why = not_a_number(text, "a whole number");
    return false;
  }
  if (ec == std::errc::result_out_of_range || v < min || v > max) {
    why = range_text(text, std::to_string(min), std::to_string(max));
    return false;
  }
  out = v;
  return true;
}

bool parse_uint_in(std::string_view text, uint64_t max, uint64_t& out, std::string& why) {
  std::string_view t = text;
  if (t.size() > 1 && t[0] == '+') t.remove_prefix(1);
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (t.empty() || ptr != t.data() + t.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    why = not_a_number(text, "a whole number of zero or more");
    return false;
  }
  if (ec == std::errc::result_out_of_range || v > max) {
    why = range_text(text, "0", std::to_string(max));
    return false;
  }
  out = v;
  return true;
}

bool parse_double_in(std::string_view text, double min, double max, double& out, std::string& why) {
  std::string_view t = text;
  if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (t.empty() || ptr != t.data() + t.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    why = not_a_number(text, "a number");
    return false;
  }
  // from_chars also reads "inf" and "nan", and nan would slip through the range test, where both
  // comparisons with it are false.
  if (ec == std::errc() && !std::isfinite(v)) {
    why = not_a_number(text, "a finite number");
    return false;
  }
  if (ec == std::errc::result_out_of_range || v < min || v > max) {
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, "%g", min);
    std::snprintf(hi, sizeof hi, "%g", max);
    why = range_text(text, lo, hi);
    return false;
  }
  out = v;
  return true;
}

}  // namespace ef
