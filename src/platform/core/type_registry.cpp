/*
 * Looks up fields and operations of a component type and converts generic values to and from C++
 * ones. The value_to_* functions are strict: on a mismatch they return false, set err and leave
 * the output untouched, and FieldTraits builds its setters on them. The arg_as_* functions, used
 * when an operation is called, cannot report failure and so clamp or fall back to 0. arg_fits() is
 * the strict test for such arguments.
 */
#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ef {

const FieldInfo* ComponentType::field(const std::string& n) const {
  // A linear scan in declaration order; if a name was added twice, the first entry wins.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::operation(const std::string& n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

namespace {
// Tested as a double, because casting one beyond float range is undefined behaviour: 1e39 is
// refused.
bool fits_float(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }
}  // namespace

bool arg_fits(ArgKind kind, const Value& v) {
  switch (kind) {
    case ArgKind::None: return v.kind == Value::Kind::Null;
    case ArgKind::Int: return v.kind == Value::Kind::Int && v.i >= INT32_MIN && v.i <= INT32_MAX;
    case ArgKind::Float: return v.is_number() && fits_float(v.as_double());
    case ArgKind::String: return v.kind == Value::Kind::String;
    case ArgKind::Bool: return v.kind == Value::Kind::Bool;
  }
  return false;
}

const char* arg_kind_name(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a 32-bit whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
    case ArgKind::Bool: return "true or false";
  }
  return "?";
}

namespace detail {

bool value_to_bool(const Value& v, bool& out, std::string& err) {
  if (v.kind == Value::Kind::Bool) { out = v.b; return true; }
  err = "expected true or false";
  return false;
}

bool value_to_int(const Value& v, int32_t& out, std::string& err) {
  if (v.kind == Value::Kind::Int && v.i >= std::numeric_limits<int32_t>::min() &&
      v.i <= std::numeric_limits<int32_t>::max()) {
    out = static_cast<int32_t>(v.i);
    return true;
  }
  err = "expected a 32-bit whole number";
  return false;
}

int32_t arg_as_int(const Value& v) {
  // Integers are clamped without passing through double: 3000000000 becomes 2147483647.
  if (v.kind == Value::Kind::Int) return static_cast<int32_t>(std::clamp<int64_t>(v.i, INT32_MIN, INT32_MAX));
  if (!v.is_number() || !std::isfinite(v.as_double())) return 0;
  // Clamping comes before the cast, which drops the fraction: 2.9 gives 2.
  return static_cast<int32_t>(std::clamp<double>(v.as_double(), INT32_MIN, INT32_MAX));
}

float arg_as_float(const Value& v) {
  // Infinity gives 0 here, while a finite 1e39 is clamped to the largest float.
  if (!v.is_number() || !std::isfinite(v.as_double())) return 0.0f;
  return static_cast<float>(std::clamp<double>(v.as_double(), -std::numeric_limits<float>::max(),
                                               std::numeric_limits<float>::max()));
}

bool value_to_float(const Value& v, float& out, std::string& err) {
  if (v.is_number() && fits_float(v.as_double())) { out = static_cast<float>(v.as_double()); return true; }
  err = "expected a number";
  return false;
}

bool value_to_string(const Value& v, std::string& out, std::string& err) {
  if (v.kind == Value::Kind::String) { out = v.s; return true; }
  err = "expected a string";
  return false;
}

bool value_to_vec(const Value& v, int dims, glm::vec4& out, std::string& err) {
  // The size must match exactly; a 2-number vector is not padded to fill a vec3.
  if (v.kind == Value::Kind::Vector && v.dims == dims) { out = v.v; return true; }
  err = "expected a vector of " + std::to_string(dims) + " numbers";
  return false;
}

bool value_to_object(const Value& v, GameObject*& out, std::string& err) {
  if (v.kind == Value::Kind::Object) { out = v.object; return true; }
  // Null is a valid value and clears the reference.
  if (v.kind == Value::Kind::Null) { out = nullptr; return true; }
  err = "expected an object";
  return false;
}

bool value_to_bindings(const Value& v, std::vector<Binding>& out, std::string& err) {
  if (v.kind == Value::Kind::Null) { out.clear(); return true; }
  if (v.kind != Value::Kind::List) { err = "expected a list of bindings"; return false; }
  // Collected apart, so one malformed entry leaves the caller's old list whole.
  std::vector<Binding> res;
  for (auto& e : v.list) {
    // The size is tested before the elements are indexed. The fourth, the argument, may be of any
    // kind.
    if (e.kind != Value::Kind::List || e.list.size() != 4 || e.list[0].kind != Value::Kind::Object ||
        e.list[1].kind != Value::Kind::String || e.list[2].kind != Value::Kind::String) {
      err = "a binding is [object, component, operation, argument]";
      return false;
    }
    res.push_back({e.list[0].object, e.list[1].s, e.list[2].s, e.list[3]});
  }
  out = std::move(res);
  return true;
}

Value bindings_to_value(const std::vector<Binding>& b) {
  std::vector<Value> l;
  // Same four-part order that value_to_bindings() reads.
  for (auto& x : b) l.push_back(Value::of_list({Value::of_object(x.target.get()), Value::of(x.component), Value::of(x.operation), x.argument}));
  return Value::of_list(std::move(l));
}

}  // namespace detail
}  // namespace ef
