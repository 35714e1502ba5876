/*
 * Converts Values to console text and parses such text back. Writing recurses through lists;
 * reading trims the text, then picks a branch by keyword or first character and leaves numbers for
 * last. Lists and object paths are written but have no syntax of their own for reading. The parser
 * sets its output only on success and its error only on failure.
 */
#include "platform/core/value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/number_text.h"

namespace ef {

namespace {

// Keeps six significant digits, so 0.1234567 becomes 0.123457.
std::string format_float(double f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", f);
  std::string s = buf;
  // 3.0 prints as "3"; the added ".0" makes it read back as a Float, not an Int. The 'n' leaves
  // "inf" and "nan" alone.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Climbs to the root, prepending each name. The object must not be null; to_string checks that
// first.
std::string object_path(const GameObject* o) {
  std::string p = o->name();
  for (const GameObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

}  // namespace

std::string to_string(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return v.b ? "true" : "false";
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::Float: return format_float(v.f);
    // Inner quotes are not escaped; the parser strips just the outer pair.
    case Value::Kind::String: return "\"" + v.s + "\"";
    case Value::Kind::Vector: {
      std::string s = "(";
      for (int i = 0; i < v.dims; ++i) s += (i ? ", " : "") + format_float(v.v[i]);
      return s + ")";
    }
    case Value::Kind::Object: return v.object ? object_path(v.object) : "null";
    case Value::Kind::List: {
      std::string s = "[";
      for (size_t i = 0; i < v.list.size(); ++i) s += (i ? ", " : "") + to_string(v.list[i]);
      return s + "]";
    }
  }
  return "?";
}

bool parse_value(const std::string& text, Value& out, std::string& error) {
  std::string t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  size_t b = 0;
  while (b < t.size() && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
  t = t.substr(b);
  if (t.empty()) { error = "missing value"; return false; }
  if (t == "null") { out = Value::null(); return true; }
  if (t == "true" || t == "false") { out = Value::of(t == "true"); return true; }
  if (t.front() == '"') {
    // A lone quote is both first and last character, hence the size test.
    if (t.size() < 2 || t.back() != '"') { error = "unterminated string " + t; return false; }
    out = Value::of(t.substr(1, t.size() - 2));
    return true;
  }
  if (t.front() == '(') {
    if (t.back() != ')') { error = "unterminated vector " + t; return false; }
    std::string inner = t.substr(1, t.size() - 2);
    glm::vec4 v(0.0f);
    int n = 0;
    size_t s = 0;
    // The <= lets the empty part after a trailing comma be seen, so "(1,2,)" is refused.
    while (s <= inner.size()) {
      size_t comma = inner.find(',', s);
      std::string part = inner.substr(s, comma == std::string::npos ? std::string::npos : comma - s);
      char* end = nullptr;
      double d = std::strtod(part.c_str(), &end);
      while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
      // Checked before the store: a fifth number would overrun v, and 1e39 fits a double but not a
      // float.
      if (end == part.c_str() || (end && *end) || n >= 4 || !std::isfinite(d) ||
          std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "bad vector " + t;
        return false;
      }
      v[n++] = static_cast<float>(d);
      if (comma == std::string::npos) break;
      s = comma + 1;
    }
    if (n < 2) { error = "a vector needs 2 to 4 numbers: " + t; return false; }
    out = Value::of(v);
    // Value::of set dims to 4; "(1, 2)" needs 2.
    out.dims = n;
    return true;
  }
  char* end = nullptr;
  bool looks_float = t.find_first_of(".eE") != std::string::npos;
  if (!looks_float) {
    // A whole number beyond 64 bits is refused, not saturated.
    int64_t i = 0;
    std::string why;
    if (parse_int_in(t, INT64_MIN, INT64_MAX, i, why)) { out = Value::of(i); return true; }
    // Relies on the wording of parse_int_in's message; without a match, a huge integer would go on
    // to strtod and become a rounded Float.
    if (why.find("outside") != std::string::npos) { error = "number out of range: " + t; return false; }
  }
  double d = std::strtod(t.c_str(), &end);
  if (end && *end == 0 && std::isfinite(d)) { out = Value::of(d); return true; }
  error = "cannot read value " + t;
  return false;
}

}  // namespace ef
