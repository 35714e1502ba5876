/*
 * Lets the console read and write an object's own properties and a component's enabled flag by
 * name. The object's properties go through one table of getters and setters, which
 * read_pseudo_field and write_pseudo_field search by component and field name; enabled is handled
 * apart, since it needs a component rather than an object. NotPseudo tells the caller that the
 * name isn't handled here and leaves the output and error untouched, while Failed comes with a
 * reason in error.
 */
#include "platform/console/pseudo_fields.h"

#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ef {

namespace {

// One row of the table; comp and field together are the key, and the first matching row wins.
struct Pseudo {
  const char* comp;
  const char* field;
  std::function<Value(GameObject&)> get;
  // Empty for read-only ones; returns false with a reason for a value of the wrong kind.
  std::function<bool(GameObject&, const Value&, std::string&)> set;
};

bool as_vec3(const Value& v, glm::vec3& out, std::string& err) {
  if (v.kind != Value::Kind::Vector || v.dims != 3) { err = "expected (x, y, z)"; return false; }
  out = glm::vec3(v.v);
  return true;
}

// The setter is a template argument, so each instantiation is a plain function that fits
// Pseudo::set, and the vector rows share one kind check. On a wrong kind the object keeps its old
// value.
template <void (GameObject::*Set)(glm::vec3)>
bool set_vec3(GameObject& o, const Value& v, std::string& err) {
  glm::vec3 p;
  if (!as_vec3(v, p, err)) return false;
  (o.*Set)(p);
  return true;
}

// Built on the first call and shared by later ones. A row for a new component name also needs that
// name in is_pseudo_component, or the lookups return before they reach the table.
const std::vector<Pseudo>& table() {
  static const std::vector<Pseudo> t = {
      {"Transform", "position", [](GameObject& o) { return Value::of(o.position()); }, set_vec3<&GameObject::set_position>},
      {"Transform", "local_position", [](GameObject& o) { return Value::of(o.local_position()); },
       set_vec3<&GameObject::set_local_position>},
      {"Transform", "euler_angles", [](GameObject& o) { return Value::of(o.euler_angles()); },
       set_vec3<&GameObject::set_euler_angles>},
      {"Transform", "local_euler_angles", [](GameObject& o) { return Value::of(o.local_euler_angles()); },
       set_vec3<&GameObject::set_local_euler_angles>},
      {"Transform", "local_scale", [](GameObject& o) { return Value::of(o.local_scale()); },
       set_vec3<&GameObject::set_local_scale>},
      {"GameObject", "active", [](GameObject& o) { return Value::of(o.active_self()); },
       [](GameObject& o, const Value& v, std::string& err) {
         if (v.kind != Value::Kind::Bool) { err = "expected true or false"; return false; }
         o.set_active(v.b);
         return true;
       }},
      {"GameObject", "active_in_hierarchy", [](GameObject& o) { return Value::of(o.active_in_hierarchy()); }, nullptr},
      {"GameObject", "name", [](GameObject& o) { return Value::of(o.name()); }, nullptr},
      {"GameObject", "tag", [](GameObject& o) { return Value::of(o.tag()); },
       [](GameObject& o, const Value& v, std::string& err) {
         if (v.kind != Value::Kind::String) { err = "expected a string"; return false; }
         o.set_tag(v.s);
         return true;
       }},
      {"GameObject", "layer", [](GameObject& o) { return Value::of(static_cast<int32_t>(o.layer())); },
       [](GameObject& o, const Value& v, std::string& err) {
         // Only the Int kind passes, and both ends are included: 0 and 31 are accepted, 32 is
         // refused before the cast.
         if (v.kind != Value::Kind::Int || v.i < 0 || v.i > 31) { err = "a layer is 0 to 31"; return false; }
         o.set_layer(static_cast<int>(v.i));
         return true;
       }},
      {"GameObject", "child_count", [](GameObject& o) { return Value::of(static_cast<int32_t>(o.child_count())); }, nullptr},
  };
  return t;
}

bool is_pseudo_component(const std::string& comp) { return comp == "Transform" || comp == "GameObject"; }

}  // namespace

PseudoResult read_pseudo_field(GameObject& obj, const std::string& comp, const std::string& field, Value& out,
                               std::string& error) {
  if (!is_pseudo_component(comp)) return PseudoResult::NotPseudo;
  for (const Pseudo& p : table())
    if (comp == p.comp && field == p.field) {
      out = p.get(obj);
      return PseudoResult::Done;
    }
  // The component name is reserved, so an unknown field is a failure and not NotPseudo.
  error = comp + " has no field '" + field + "'";
  return PseudoResult::Failed;
}

PseudoResult write_pseudo_field(GameObject& obj, const std::string& comp, const std::string& field, const Value& v,
                                std::string& error) {
  if (!is_pseudo_component(comp)) return PseudoResult::NotPseudo;
  for (const Pseudo& p : table())
    if (comp == p.comp && field == p.field) {
      if (!p.set) { error = comp + "." + field + " is read-only"; return PseudoResult::Failed; }
      if (!p.set(obj, v, error)) {
        // The setter has put its bare reason in error; the right side is built from it before the
        // assignment replaces it. Layer 32 gives "cannot set GameObject.layer to 32: a layer is 0
        // to 31".
        error = "cannot set " + comp + "." + field + " to " + to_string(v) + ": " + error;
        return PseudoResult::Failed;
      }
      return PseudoResult::Done;
    }
  error = comp + " has no field '" + field + "'";
  return PseudoResult::Failed;
}

PseudoResult read_enabled(const Component& c, const std::string& field, Value& out) {
  if (field != "enabled") return PseudoResult::NotPseudo;
  out = Value::of(c.enabled());
  return PseudoResult::Done;
}

PseudoResult write_enabled(Component& c, const std::string& field, const Value& v, std::string& error) {
  if (field != "enabled") return PseudoResult::NotPseudo;
  if (v.kind != Value::Kind::Bool) { error = "enabled takes true or false"; return PseudoResult::Failed; }
  // Only switching on is refused; false passes even when references are missing.
  if (v.b && c.missing_references()) {
    error = c.type_name() + " lacks required references; it stays disabled";
    return PseudoResult::Failed;
  }
  c.set_enabled(v.b);
  return PseudoResult::Done;
}

}  // namespace ef
