#pragma once
// A loosely typed value: what scene files, the console and control bindings pass around.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

class GameObject;

struct Value {
  enum class Kind { Null, Bool, Int, Float, String, Vector, Object, List };
  Kind kind = Kind::Null;
  bool b = false;
  int64_t i = 0;
  double f = 0.0;
  std::string s;
  glm::vec4 v{0.0f};
  int dims = 0;  // 2, 3 or 4 for vectors
  GameObject* object = nullptr;
  std::vector<Value> list;

  static Value null() { return {}; }
  static Value of(bool x) { Value r; r.kind = Kind::Bool; r.b = x; return r; }
  static Value of(int32_t x) { Value r; r.kind = Kind::Int; r.i = x; return r; }
  static Value of(int64_t x) { Value r; r.kind = Kind::Int; r.i = x; return r; }
  static Value of(float x) { Value r; r.kind = Kind::Float; r.f = x; return r; }
  static Value of(double x) { Value r; r.kind = Kind::Float; r.f = x; return r; }
  static Value of(std::string x) { Value r; r.kind = Kind::String; r.s = std::move(x); return r; }
  static Value of(const char* x) { return of(std::string(x)); }
  static Value of(glm::vec2 x) { Value r; r.kind = Kind::Vector; r.v = {x, 0, 0}; r.dims = 2; return r; }
  static Value of(glm::vec3 x) { Value r; r.kind = Kind::Vector; r.v = {x, 0}; r.dims = 3; return r; }
  static Value of(glm::vec4 x) { Value r; r.kind = Kind::Vector; r.v = x; r.dims = 4; return r; }
  static Value of_object(GameObject* o) { Value r; r.kind = Kind::Object; r.object = o; return r; }
  static Value of_list(std::vector<Value> l) { Value r; r.kind = Kind::List; r.list = std::move(l); return r; }

  bool is_number() const { return kind == Kind::Int || kind == Kind::Float; }
  double as_double() const { return kind == Kind::Int ? static_cast<double>(i) : f; }
};

// Text form used by the console: 3, 1.5, true, "text", null, (1, 2, 3), [a, b], object paths.
std::string to_string(const Value& v);

// Parses the console's literal syntax. Returns false with a message on bad input.
bool parse_value(const std::string& text, Value& out, std::string& error);

}  // namespace ef
