#pragma once
// Stable names for parameterised tests: built from what a case is, never from its position, so
// a filter or a history keeps pointing at the same case when the table grows.
#include <cctype>
#include <string>

namespace ef::test {

// Letters and digits kept, anything else becomes '_' ("0.25" -> "0_25", "a-b c" -> "a_b_c").
inline std::string param_name(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out.empty() ? std::string("_") : out;
}

// 0.25 -> "0_25", 3 -> "3".
inline std::string param_name(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return param_name(s);
}

}  // namespace ef::test
