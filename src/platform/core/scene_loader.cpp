/*
 * Turns scene and template JSON into detached object trees in phases: objects and components are
 * made first, then the queued field values are read and assigned, then required references are
 * checked. Assignment waits because a reference may name an object declared further on. One Build
 * carries the queue, the limits and the error through the recursive calls. The first build of a
 * template also notes its steps in a plan, which later copies replay instead of walking the object
 * entries again. When a build fails, its objects are discarded and the caller gets one error text.
 */
#include "platform/core/scene_loader.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"
#include "platform/core/engine.h"
#include "platform/core/object_path.h"
#include "platform/core/number_text.h"
#include "platform/core/template_library.h"
#include "platform/core/template_plan.h"

namespace ef {

using nlohmann::json;

namespace {

// Where a node came from: references inside a template resolve against its instance root,
// references in a scene file against the scene's roots.
// The file name lives in the build (or the caller) for as long as the build's records do: a
// template copied hundreds of times in a wave copies no strings per field.
struct Context {
  const std::string& file;
  // Null for a scene file. Inside a template it is the root of the copy being built, filled in by
  // build_node once that object exists.
  GameObject* doc_root = nullptr;
};

// A field to assign once every object exists; the value stays in its (cached) document, or
// comes read from a template's plan (`prepared`, its objects given as places when `places`).
struct Pending {
  Component* component;
  const FieldInfo* field;
  const json* value;
  Context ctx;
  const std::string* object_path;
  // Null means the value still has to be read from the JSON when assign_pending gets to it.
  const Value* prepared = nullptr;
  bool places = false;
};

// A component made by this build, with where it was declared, for the reference check.
struct Made {
  Component* component;
  const ComponentType* type;
  const std::string* file;
  const std::string* object_path;
};

// A wired reference that could not be read or set. It names the file and object path that supplied
// the bad value, which for an override differ from the place where the component was declared.
struct BadRef {
  Component* component;
  const FieldInfo* field;
  std::string file;
  std::string object_path;
  std::string error;
};

// Hostile or broken content must fail cleanly: the builder recurses once per level, and
// templates that include one another several times multiply.
constexpr int kMaxNesting = 64;
// Counts the objects made from entries in one build. An entry that names a template adds none
// itself; the objects inside the template do.
constexpr size_t kMaxObjects = 100000;
// A template larger than this is built from its JSON every time rather than kept as a plan.
constexpr size_t kMaxPlanObjects = 4096;

// Notes what a template's first build does, for its plan. Objects and components are known by
// their place in creation order; anything outside the copy makes the plan unusable.
struct Recorder {
  // Recording runs beside a normal build and never changes its result. If something can't be
  // noted, only the plan is given up.
  TemplatePlan& plan;
  std::vector<GameObject*> objects;
  std::unordered_map<const GameObject*, int32_t> object_at;
  std::unordered_map<const Component*, int32_t> component_at;

  // Gives -1 for anything this recording did not create. Callers take that as lying outside the
  // copy.
  int32_t place(const GameObject* o) const {
    const auto it = object_at.find(o);
    return it == object_at.end() ? -1 : it->second;
  }
  int32_t place(const Component* c) const {
    const auto it = component_at.find(c);
    return it == component_at.end() ? -1 : it->second;
  }
  // The build itself goes on after this. The emptied plan is still stored by build_template, which
  // then builds this template from its JSON without recording it again.
  void give_up() {
    plan.usable = false;
    plan.ops.clear();
    plan.made.clear();
    plan.fields.clear();
  }
  void op(TemplatePlan::Step step, const GameObject* obj, int32_t arg = 0, glm::vec3 v = glm::vec3(0.0f),
          const std::string* text = nullptr) {
    // An override path such as ".." or "#Tag" can lead to an object outside the copy. A replay
    // would have no place for it, so the recording ends there.
    if (!plan.usable) return;
    const int32_t at = place(obj);
    if (at < 0) return give_up();
    plan.ops.push_back({step, at, arg, v, text ? *text : std::string(), nullptr});
  }
  void created(GameObject* o) {
    if (!plan.usable) return;
    // The limit ends the recording, not the build: 4096 objects can be noted, and one more makes
    // the plan unusable.
    if (objects.size() >= kMaxPlanObjects) return give_up();
    object_at.emplace(o, static_cast<int32_t>(objects.size()));
    objects.push_back(o);
    plan.ops.push_back({TemplatePlan::Step::Create, static_cast<int32_t>(objects.size() - 1), 0, glm::vec3(0.0f), o->name(), nullptr});
  }
  // The parent's place travels as the step's argument, so both objects must have been through
  // `created` before this is called.
  void parented(const GameObject* o, const GameObject* parent) {
    const int32_t p = place(parent);
    if (p < 0) return give_up();
    op(TemplatePlan::Step::Parent, o, p);
  }
  void added(const GameObject* obj, Component* c, const ComponentType* type) {
    op(TemplatePlan::Step::AddComponent, obj);
    // `op` may just have given up and emptied the list, so back() can be used only after this
    // second test. Components are numbered in the order of these calls, the same order in which a
    // replay fills its own list.
    if (!plan.usable) return;
    plan.ops.back().type = type;
    component_at.emplace(c, plan.components++);
  }
};

// State of one build, passed by reference to the functions below. `pending` and `made` fill while
// the tree is built, `bad_refs` during assignment and `wiring` during the reference check.
// load_scene_json and build_template initialise it by position, so a member added or moved in the
// middle must be matched in both lists.
struct Build {
  Engine& engine;
  std::vector<GameObject*>* scene_roots = nullptr;
  std::vector<Pending> pending;
  std::vector<Made> made;
  std::vector<BadRef> bad_refs;
  std::vector<std::string> wiring;  // reference problems: logged once the build succeeds
  std::string error;
  int depth = 0;
  int nesting = 0;
  size_t objects = 0;
  std::deque<std::string> files, paths;  // named by the records above; a deque keeps them in place
  Recorder* rec = nullptr;                 // a template's first build, noting its plan
  std::vector<GameObject*> copy_objects;   // a build from a plan: its objects in creation order

  // Returns false so a caller can report and leave in one statement. A message reads like "a.json:
  // Root/Gun: scale: expected [x, y, z]"; an empty path shows as <root> and an empty field is left
  // out.
  bool fail(const std::string& file, const std::string& path, const std::string& field, const std::string& msg) {
    error = file + ": " + (path.empty() ? "<root>" : path) + (field.empty() ? "" : ": " + field) + ": " + msg;
    return false;
  }
};

std::string join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// Notes a new component for the reference check. The file and path are stored as addresses, so
// both strings must outlive the records.
void add_made(Build& b, Component* c, const ComponentType* type, GameObject* obj, const std::string& file,
              const std::string* path) {
  b.made.push_back({c, type, &file, path});
  if (!b.rec) return;
  // Must come before place(c) below, because this call gives the component its place.
  b.rec->added(obj, c, type);
  if (b.rec->plan.usable) b.rec->plan.made.push_back({b.rec->place(c), type, &file, path});
}

// Queues one field and, while recording, a matching field in the plan. Both lists grow in step,
// which lets assign_pending use one index for the two. `val` must be the element inside the
// document, not a copy, since its address is read after the tree is finished.
void add_pending(Build& b, Component* c, const FieldInfo* f, const json* val, const Context& ctx, const std::string* path) {
  b.pending.push_back({c, f, val, ctx, path});
  if (!b.rec || !b.rec->plan.usable) return;
  const int32_t comp = b.rec->place(c);
  const int32_t root = ctx.doc_root ? b.rec->place(ctx.doc_root) : -1;
  // A root of -1 is fine when there is no document root. One that exists but has no place in the
  // recording ends it.
  if (comp < 0 || (ctx.doc_root && root < 0)) return b.rec->give_up();
  TemplatePlan::Field field;
  field.component = comp;
  field.field = f;
  field.source = val;
  field.file = &ctx.file;
  field.doc_root = root;
  field.object_path = path;
  b.rec->plan.fields.push_back(std::move(field));
}

// A layer number, refused (not wrapped or clamped) outside 0..31.
bool read_layer(const json& j, int& out) {
  if (!j.is_number_integer()) return false;
  // Tested at 64 bits before the cast to int, where 4294967299 would turn into 3.
  if (j.is_number_unsigned() ? j.get<uint64_t>() > 31 : (j.get<int64_t>() < 0 || j.get<int64_t>() > 31)) return false;
  out = static_cast<int>(j.get<int64_t>());
  return true;
}

// A float read from a double that a float can hold.
bool read_float(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Tested as a double first: 1e39 is finite there but lies past the largest float, about 3.4e38,
  // and converting it would have no defined result.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// When a later component is bad, the earlier ones are already written, so callers use `out` only
// after a true return.
bool read_vec3(const json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!read_float(j[i], out[i])) return false;
  return true;
}

// Searches depth first and tests an object before its children, so a tagged parent wins over a
// descendant with the same tag.
GameObject* find_tag_in(GameObject* o, const std::string& tag) {
  if (o->tag() == tag) return o;
  for (auto* c : o->children())
    if (auto* r = find_tag_in(c, tag)) return r;
  return nullptr;
}

// References inside a template resolve against its instance; scene references against the
// scene being built, then the live world. Tags look in the same order.
GameObject* resolve_path(Build& b, const Context& ctx, const std::string& path) {
  PathScope scope;
  scope.base = ctx.doc_root;
  if (b.scene_roots) scope.roots.push_back(b.scene_roots);
  scope.roots.push_back(&b.engine.roots());
  scope.find_tag = [&](const std::string& tag) -> GameObject* {
    if (b.scene_roots)
      for (auto* r : *b.scene_roots)
        if (auto* o = find_tag_in(r, tag)) return o;
    // Starts from the top of the tree that holds the copy. While that tree is being built it is
    // not yet in scene_roots, and build_template sets no scene_roots at all.
    if (ctx.doc_root)
      if (auto* o = find_tag_in(&ctx.doc_root->root(), tag)) return o;
    return b.engine.find_with_tag(tag);
  };
  return resolve_object_path(scope, path);
}

// Reads one JSON value as the kind a field expects and refuses a mismatch with a reason. A list
// calls this again for each entry with the element kind. `err` names no file or object, because
// assign_pending adds those where it reports the failure.
bool json_to_value(Build& b, const Context& ctx, FieldKind kind, FieldKind element, const json& j, Value& out,
                   std::string& err) {
  switch (kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) { err = "expected true or false"; return false; }
      out = Value::of(j.get<bool>());
      return true;
    case FieldKind::Int:
      if (!j.is_number_integer()) { err = "expected a whole number"; return false; }
      // Whole numbers above INT64_MAX are held as unsigned by the JSON library, and reading
      // 9223372036854775808 as int64_t would give a negative number.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) { err = "number out of range"; return false; }
      out = Value::of(j.get<int64_t>());
      return true;
    case FieldKind::Float: {
      float f = 0.0f;
      if (!read_float(j, f)) { err = "expected a number within float range"; return false; }
      // The float served only for the range check; the full double is handed on.
      out = Value::of(j.get<double>());
      return true;
    }
    case FieldKind::String:
    case FieldKind::Template:
      // Null is accepted for a template field, but a plain string field refuses it.
      if (j.is_null() && kind == FieldKind::Template) { out = Value::null(); return true; }
      if (!j.is_string()) { err = "expected a string"; return false; }
      out = Value::of(j.get<std::string>());
      return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4: {
      size_t n = kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4;
      if (!j.is_array() || j.size() != n) { err = "expected an array of " + std::to_string(n) + " numbers"; return false; }
      glm::vec4 v(0.0f);
      for (size_t i = 0; i < n; ++i)
        if (!read_float(j[i], v[static_cast<int>(i)])) { err = "expected numbers within float range"; return false; }
      out = Value::of(v);
      // The value carries a vec4 in all three cases. dims tells how many components came from the
      // array; the rest are zero.
      out.dims = static_cast<int>(n);
      return true;
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef: {
      // Null is a valid, empty reference at this point. If the field turns out to be required,
      // check_references reports it later.
      if (j.is_null()) { out = Value::of_object(nullptr); return true; }
      if (!j.is_string()) { err = "expected an object path"; return false; }
      GameObject* o = resolve_path(b, ctx, j.get<std::string>());
      if (!o) { err = "no object at path '" + j.get<std::string>() + "'"; return false; }
      out = Value::of_object(o);
      return true;
    }
    case FieldKind::Bindings: {
      if (!j.is_array()) { err = "expected an array of bindings"; return false; }
      std::vector<Value> list;
      for (auto& e : j) {
        const auto text = [&](const char* key) { return e.is_object() && e.contains(key) && e[key].is_string(); };
        if (!text("target") || !text("component") || !text("op")) {
          err = "a binding needs target, component and op, each a string";
          return false;
        }
        GameObject* t = resolve_path(b, ctx, e["target"].get<std::string>());
        if (!t) { err = "binding target '" + e["target"].get<std::string>() + "' not found"; return false; }
        std::string comp = e["component"].get<std::string>();
        std::string op = e["op"].get<std::string>();
        const OperationInfo* info = nullptr;
        // `info` stays null for "GameObject", so the operation lookup here and the argument check
        // below apply only to registered component types.
        if (comp != "GameObject") {
          const ComponentType* ct = b.engine.registry().find(comp);
          if (!ct) { err = "binding names unknown component '" + comp + "'"; return false; }
          info = ct->operation(op);
          if (!info) { err = "component '" + comp + "' has no operation '" + op + "'"; return false; }
        }
        Value arg;
        if (e.contains("arg")) {
          const json& a = e["arg"];
          float f = 0.0f;
          // The order of the tests matters, since a whole number also counts as a number. One
          // within 32 bits stays an integer, while 3000000000 fails that branch and is kept as a
          // double by the next.
          if (a.is_boolean()) arg = Value::of(a.get<bool>());
          else if (a.is_number_integer() && read_float(a, f) && a.get<double>() >= INT32_MIN && a.get<double>() <= INT32_MAX)
            arg = Value::of(a.get<int64_t>());
          else if (a.is_number() && read_float(a, f)) arg = Value::of(a.get<double>());
          else if (a.is_string()) arg = Value::of(a.get<std::string>());
          else { err = "a binding's arg must be true, false, a number or a string"; return false; }
        }
        if (info && e.contains("arg") && !arg_fits(info->arg, arg)) { err = "operation '" + op + "' takes " + arg_kind_name(info->arg); return false; }
        // A binding becomes a list of four values in this fixed order: target, component name,
        // operation name and argument. Without an "arg" key the last is a default Value.
        list.push_back(Value::of_list({Value::of_object(t), Value::of(comp), Value::of(op), arg}));
      }
      out = Value::of_list(std::move(list));
      return true;
    }
    case FieldKind::List: {
      if (!j.is_array()) { err = "expected an array"; return false; }
      std::vector<Value> list;
      for (auto& e : j) {
        Value v;
        // The Int is the element kind an inner list would get; the other kinds don't look at it.
        if (!json_to_value(b, ctx, element, FieldKind::Int, e, v, err)) return false;
        list.push_back(std::move(v));
      }
      out = Value::of_list(std::move(list));
      return true;
    }
  }
  // Reached only by a kind that none of the cases handles, and `err` is then left as it was.
  return false;
}

// The members of an object entry, found in one pass over its keys instead of one search each:
// a wave spawns hundreds of copies of a template of dozens of entries. Other keys are ignored.
struct NodeKeys {
  // A member stays null when its key is absent. The pointers reach into the node's JSON, so they
  // hold only while that document stays alive and unchanged.
  const json *name = nullptr, *tmpl = nullptr, *position = nullptr, *rotation = nullptr, *scale = nullptr,
             *tag = nullptr, *layer = nullptr, *active = nullptr, *components = nullptr, *children = nullptr,
             *overrides = nullptr;
  explicit NodeKeys(const json& node) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      const json* v = &*it;
      if (key == "name") name = v;
      else if (key == "template") tmpl = v;
      else if (key == "position") position = v;
      else if (key == "rotation") rotation = v;
      else if (key == "scale") scale = v;
      else if (key == "tag") tag = v;
      else if (key == "layer") layer = v;
      else if (key == "active") active = v;
      else if (key == "components") components = v;
      else if (key == "children") children = v;
      else if (key == "overrides") overrides = v;
    }
  }
};

// Declared ahead because build_template_node and build_node call each other.
bool build_node(Build& b, const json& node, const Context& ctx, GameObject* parent, const std::string& parent_path,
                GameObject*& out, bool starts_document = false);

// What a build does to its objects, noted for the plan when recording one.
void set_vec(Build& b, GameObject* obj, TemplatePlan::Step step, glm::vec3 v) {
  // Any step other than Position and Euler sets the scale, so callers pass just these two or
  // Scale. A change made directly on an object, past these helpers, would be missing from copies
  // made by the plan.
  if (step == TemplatePlan::Step::Position) obj->set_local_position(v);
  else if (step == TemplatePlan::Step::Euler) obj->set_local_euler_angles(v);
  else obj->set_local_scale(v);
  if (b.rec) b.rec->op(step, obj, 0, v);
}
void set_tag(Build& b, GameObject* obj, const std::string& tag) {
  obj->set_tag(tag);
  if (b.rec) b.rec->op(TemplatePlan::Step::Tag, obj, 0, glm::vec3(0.0f), &tag);
}
void set_name(Build& b, GameObject* obj, const std::string& name) {
  obj->set_name(name);
  if (b.rec) b.rec->op(TemplatePlan::Step::Name, obj, 0, glm::vec3(0.0f), &name);
}
void set_layer(Build& b, GameObject* obj, int layer) {
  obj->set_layer(layer);
  if (b.rec) b.rec->op(TemplatePlan::Step::Layer, obj, layer);
}
void set_active(Build& b, GameObject* obj, bool on) {
  obj->set_active(on);
  if (b.rec) b.rec->op(TemplatePlan::Step::Active, obj, on ? 1 : 0);
}

// Scene files set tuned and wired fields; run-time state and read-only properties are not theirs.
bool settable(Build& b, const FieldInfo* f, const std::string& file, const std::string& path, const std::string& type,
              const std::string& key) {
  // The null test has to come first, because the tests after it read through `f`.
  const char* why = !f ? "unknown field" : f->read_only ? "field is read-only"
                  : f->role == FieldRole::State ? "run-time state; scene files can't set it" : nullptr;
  return !why || b.fail(file, path, type + "." + key, why);
}

// Adds the listed components to `obj` and queues their fields. An entry makes a new component even
// if the object has one of that type; with "merge" set to true it reuses the existing one, or
// makes one if there is none. Entries are queued in array order, so the fields of a later merging
// entry are assigned after the earlier ones.
bool apply_components(Build& b, const json& comps, GameObject* obj, const Context& ctx, const std::string& path) {
  if (!comps.is_array()) return b.fail(ctx.file, path, "components", "expected an array");
  const std::string* where = nullptr;  // kept once the first record names it
  // The records made by this call share one stored copy of the path, and a path that no record
  // names is not stored.
  auto kept_path = [&] { return where ? where : (where = &b.paths.emplace_back(path)); };
  for (auto& cj : comps) {
    const json *type_j = nullptr, *merge_j = nullptr;
    if (cj.is_object())
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") type_j = &*it;
        else if (it.key() == "merge") merge_j = &*it;
      }
    if (!type_j || !type_j->is_string())
      return b.fail(ctx.file, path, "components", "each component needs a \"type\"");
    const std::string& type = type_j->get_ref<const std::string&>();
    if (merge_j && !merge_j->is_boolean()) return b.fail(ctx.file, path, type + ".merge", "expected true or false");
    const ComponentType* ct = b.engine.registry().find(type);
    if (!ct) return b.fail(ctx.file, path, type, "unknown component type");
    Component* c = obj->get_component_by_type(type);
    bool reuse = merge_j && merge_j->get<bool>() && c;
    if (!reuse) {
      std::string err;
      c = b.engine.add_component_detached(*obj, type, &err);
      if (!c) return b.fail(ctx.file, path, type, err);
      add_made(b, c, ct, obj, ctx.file, kept_path());
    }
    for (auto& [key, val] : cj.items()) {
      // Compared by address: both pointers were found in this same object, so they pick out the
      // two keys that are not fields.
      if (&val == type_j || &val == merge_j) continue;
      const FieldInfo* f = ct->field(key);
      if (!settable(b, f, ctx.file, path, type, key)) return false;
      add_pending(b, c, f, &val, ctx, kept_path());
    }
  }
  return true;
}

// An override patch on an object of a template instance: shown flag, tag, layer, name,
// transform, and component fields by type name.
bool apply_patch(Build& b, const json& patch, GameObject* obj, const Context& outer, const std::string& path) {
  if (!patch.is_object()) return b.fail(outer.file, path, "overrides", "expected an object");
  const std::string* where = nullptr;
  auto kept_path = [&] { return where ? where : (where = &b.paths.emplace_back(path)); };
  for (auto& [key, val] : patch.items()) {
    glm::vec3 v;
    if (key == "active") {
      if (!val.is_boolean()) return b.fail(outer.file, path, key, "expected true or false");
      set_active(b, obj, val.get<bool>());
    } else if (key == "tag" || key == "name") {
      if (!val.is_string()) return b.fail(outer.file, path, key, "expected a string");
      if (key == "tag") set_tag(b, obj, val.get_ref<const std::string&>());
      else set_name(b, obj, val.get_ref<const std::string&>());
    } else if (key == "layer") {
      int layer = 0;
      if (!read_layer(val, layer)) return b.fail(outer.file, path, key, "expected a layer from 0 to 31");
      set_layer(b, obj, layer);
    } else if (key == "position" || key == "rotation" || key == "scale") {
      if (!read_vec3(val, v)) return b.fail(outer.file, path, key, "expected [x, y, z]");
      set_vec(b, obj, key == "position" ? TemplatePlan::Step::Position
                      : key == "rotation" ? TemplatePlan::Step::Euler : TemplatePlan::Step::Scale, v);
    } else {
      const ComponentType* ct = b.engine.registry().find(key);
      if (!ct) return b.fail(outer.file, path, key, "unknown component type");
      if (!val.is_object()) return b.fail(outer.file, path, key, "expected an object of fields");
      // A patch needs no "merge" key: it reuses a component of this type if the object has one and
      // adds one only if it doesn't.
      Component* c = obj->get_component_by_type(key);
      if (!c) {
        std::string err;
        c = b.engine.add_component_detached(*obj, key, &err);
        if (!c) return b.fail(outer.file, path, key, err);
        add_made(b, c, ct, obj, outer.file, kept_path());
      }
      for (auto& [fk, fv] : val.items()) {
        const FieldInfo* f = ct->field(fk);
        if (!settable(b, f, outer.file, path, key, fk)) return false;
        // The template's own fields were queued when the copy was built, so this value is assigned
        // after them and replaces theirs. `outer` makes messages name the file that holds the
        // override.
        add_pending(b, c, f, &fv, outer, kept_path());
      }
    }
  }
  return true;
}

bool build_template_node(Build& b, const std::string& name, const Context& outer, GameObject* parent,
                         const std::string& parent_path, const std::string& instance_name, GameObject*& out) {
  // Counts templates inside templates, so the seventeenth level fails. A template that includes
  // itself ends here instead of recursing without end.
  if (++b.depth > 16) return b.fail(outer.file, parent_path, "template", "templates nest too deep (a cycle?)");
  std::string err;
  const json* doc = b.engine.templates().get(name, err);
  if (!doc) return b.fail(outer.file, join(parent_path, instance_name), "template", err);
  // The file name goes into the build's own list because Context and the records made from it hold
  // only its address.
  Context inner{b.files.emplace_back(b.engine.templates().file_of(name).string()), nullptr};
  // The template's own references resolve against its root, set once the root exists.
  bool ok = build_node(b, *doc, inner, parent, parent_path, out, true);
  --b.depth;
  return ok;
}

// Builds one entry and everything below it. A plain entry makes an object; one with "template"
// builds the template first and then applies its own keys to the root of the copy, so they win
// over the template's. Overrides come last, when the children they may name exist. `out` is set as
// soon as there is an object and stays set on failure, so the caller can discard a partly built
// tree.
bool build_node(Build& b, const json& node, const Context& ctx, GameObject* parent, const std::string& parent_path,
                GameObject*& out, bool starts_document) {
  out = nullptr;
  if (!node.is_object()) return b.fail(ctx.file, parent_path, "", "an object entry must be a JSON object");
  // The count goes up in the initialiser and down in the destructor, so each of the early returns
  // below leaves it balanced.
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{++b.nesting};
  const NodeKeys k(node);
  std::string name;
  if (k.name) {
    if (!k.name->is_string()) return b.fail(ctx.file, join(parent_path, "?"), "name", "expected a string");
    name = k.name->get<std::string>();
  }
  std::string path = join(parent_path, name.empty() ? "?" : name);
  // A template instance uses two levels, one for its own entry and one for the root entry of the
  // template.
  if (b.nesting > kMaxNesting)
    return b.fail(ctx.file, path, "children", "objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
  GameObject* obj = nullptr;
  Context own = ctx;

  if (k.tmpl) {
    if (!k.tmpl->is_string()) return b.fail(ctx.file, path, "template", "expected a template name");
    if (!build_template_node(b, k.tmpl->get<std::string>(), ctx, parent, parent_path, name, obj)) {
      out = obj;  // what was built so far, for the caller to discard
      return false;
    }
    if (!name.empty()) set_name(b, obj, name);
    // Taken again from the object, since an entry without a name has only "?" in its path until
    // the template supplies one.
    path = join(parent_path, obj->name());
  } else {
    if (name.empty()) return b.fail(ctx.file, path, "name", "every object needs a name");
    // Counted before the object is made: number 100000 still passes, and the next is refused
    // without being created.
    if (++b.objects > kMaxObjects)
      return b.fail(ctx.file, path, "", "the scene builds more than " + std::to_string(kMaxObjects) + " objects (templates multiplying?)");
    obj = b.engine.create_detached(name);
    if (b.rec) b.rec->created(obj);
    if (parent) {
      obj->set_parent(parent, false);
      if (b.rec) b.rec->parented(obj, parent);
    }
  }
  out = obj;
  // Components and children below are given `own`, so the references they queue start from this
  // root.
  if (starts_document) own.doc_root = obj;

  glm::vec3 v;
  if (k.position) {
    if (!read_vec3(*k.position, v)) return b.fail(ctx.file, path, "position", "expected [x, y, z]");
    set_vec(b, obj, TemplatePlan::Step::Position, v);
  }
  if (k.rotation) {
    if (!read_vec3(*k.rotation, v)) return b.fail(ctx.file, path, "rotation", "expected [x, y, z] in degrees");
    set_vec(b, obj, TemplatePlan::Step::Euler, v);
  }
  if (k.scale) {
    if (!read_vec3(*k.scale, v)) return b.fail(ctx.file, path, "scale", "expected [x, y, z]");
    set_vec(b, obj, TemplatePlan::Step::Scale, v);
  }
  if (k.tag) {
    if (!k.tag->is_string()) return b.fail(ctx.file, path, "tag", "expected a string");
    set_tag(b, obj, k.tag->get_ref<const std::string&>());
  }
  if (k.layer) {
    int layer = 0;
    if (!read_layer(*k.layer, layer)) return b.fail(ctx.file, path, "layer", "expected a layer from 0 to 31");
    set_layer(b, obj, layer);
  }
  if (k.active) {
    if (!k.active->is_boolean()) return b.fail(ctx.file, path, "active", "expected true or false");
    set_active(b, obj, k.active->get<bool>());
  }
  if (k.components && !apply_components(b, *k.components, obj, own, path)) return false;
  if (k.children) {
    if (!k.children->is_array()) return b.fail(ctx.file, path, "children", "expected an array");
    for (auto& cj : *k.children) {
      GameObject* child = nullptr;
      if (!build_node(b, cj, own, obj, path, child)) return false;
    }
  }
  if (k.overrides) {
    if (!k.tmpl) return b.fail(ctx.file, path, "overrides", "only template instances take overrides");
    if (!k.overrides->is_object()) return b.fail(ctx.file, path, "overrides", "expected an object");
    for (auto& [rel, patch] : k.overrides->items()) {
      // Only the search for the target uses the copy as its base. The values inside the patch are
      // read with `ctx`, the context of the entry that holds the overrides.
      GameObject* target = rel.empty() || rel == "." ? obj : resolve_path(b, Context{ctx.file, obj}, rel);
      if (!target) return b.fail(ctx.file, path, "overrides", "no object '" + rel + "' in the instance");
      if (!apply_patch(b, patch, target, ctx, rel.empty() || rel == "." ? path : join(path, rel))) return false;
    }
  }
  return true;
}

// Whether every object `v` names is one of the copy's (or none); if so, rewrites them as their
// places in creation order, as a plan keeps them.
bool objects_to_places(Value& v, const Recorder& rec, bool& names_objects) {
  if (v.kind == Value::Kind::Object) {
    names_objects = true;
    const int32_t at = v.object ? rec.place(v.object) : -1;
    if (v.object && at < 0) return false;
    v.object = nullptr;
    // The integer member now holds the place, with -1 for no object. The kind stays Object, which
    // is how places_to_objects knows the integer is a place.
    v.i = at;
    return true;
  }
  if (v.kind == Value::Kind::List)
    for (auto& e : v.list)
      if (!objects_to_places(e, rec, names_objects)) return false;
  return true;
}

// The reverse of objects_to_places for a new copy: place 2 becomes the third object that copy
// made, and -1 becomes no object. Lists are walked too, so the targets inside bindings are
// replaced as well.
Value places_to_objects(const Value& v, const std::vector<GameObject*>& objects) {
  if (v.kind == Value::Kind::Object) return Value::of_object(v.i < 0 ? nullptr : objects[static_cast<size_t>(v.i)]);
  if (v.kind != Value::Kind::List) return v;
  std::vector<Value> list;
  list.reserve(v.list.size());
  for (const auto& e : v.list) list.push_back(places_to_objects(e, objects));
  return Value::of_list(std::move(list));
}

// A value read while recording: kept read in the plan unless it names the world, whose
// objects each copy looks up again.
void keep_value(Build& b, size_t at, const Value& v) {
  TemplatePlan::Field& field = b.rec->plan.fields[at];
  // A copy, because the places are written into the value itself and the caller still has to
  // assign the one with real objects.
  Value kept = v;
  bool names_objects = false;
  if (!objects_to_places(kept, *b.rec, names_objects)) return;
  field.prepared = true;
  field.names_objects = names_objects;
  field.value = std::move(kept);
}

// Gives the queued values to their components in queue order. A value comes as it is from a plan,
// from a plan with its places turned into this copy's objects, or from the JSON read now. The
// first failure ends the build, except for a wired object or component reference, which is noted
// and passed over.
bool assign_pending(Build& b) {
  // keep_value finds its plan field by the index used for `pending`, so recording goes on only if
  // the two lists have the same length.
  const bool recording = b.rec && b.rec->plan.usable && b.rec->plan.fields.size() == b.pending.size();
  if (b.rec && !recording) b.rec->give_up();
  for (size_t at = 0; at < b.pending.size(); ++at) {
    const Pending& p = b.pending[at];
    std::string err;
    bool ok = false;
    if (p.prepared && !p.places) {
      // This value names no object, so it is set straight from the plan without a copy.
      ok = p.field->set(*p.component, *p.prepared, err);
    } else {
      Value v;
      if (p.prepared) {
        v = places_to_objects(*p.prepared, b.copy_objects);
        ok = true;
      } else {
        ok = json_to_value(b, p.ctx, p.field->kind, p.field->element, *p.value, v, err);
        // A value that can't be read is not kept, so each later copy tries its JSON again and
        // reports the problem for itself.
        if (ok && recording) keep_value(b, at, v);
      }
      ok = ok && p.field->set(*p.component, v, err);
    }
    if (!ok) {
      // A bad wired reference costs its component, not the scene: the check below reports it.
      if (p.field->role == FieldRole::Wired && (p.field->kind == FieldKind::Object || p.field->kind == FieldKind::ComponentRef)) {
        b.bad_refs.push_back({p.component, p.field, p.ctx.file, *p.object_path, err});
        continue;
      }
      return b.fail(p.ctx.file, *p.object_path, p.component->type_name() + "." + p.field->name, err);
    }
  }
  return true;
}

// Every required reference must be set: a component missing one stays disabled and the rest of
// the scene plays. One line per field, naming file, object, component and field.
void check_references(Build& b) {
  auto line = [](const std::string& file, const std::string& path, const std::string& comp, const FieldInfo& f,
                 const std::string& what) { return file + ": " + path + ": " + comp + "." + f.name + ": " + what; };
  for (const Made& m : b.made) {
    const ComponentType* ct = m.type;
    bool broken = false;
    for (const FieldInfo& f : ct->fields) {
      if (f.role != FieldRole::Wired) continue;
      if (f.kind != FieldKind::Object && f.kind != FieldKind::ComponentRef) continue;
      const BadRef* bad = nullptr;
      for (const auto& r : b.bad_refs)
        if (r.component == m.component && r.field == &f) bad = &r;
      const bool required = f.need == Need::Required;
      if (bad) {
        b.wiring.push_back(line(bad->file, bad->object_path, ct->name, f, bad->error) +
                           (required ? "; " + ct->name + " stays disabled" : "; left empty"));
        // A bad optional reference is logged and left empty; only a required one disables the
        // component.
        broken = broken || required;
      } else if (required && !f.get(*m.component).object) {
        // Name the file that emptied it (a scene override), else the one declaring the component.
        const std::string *file = m.file, *path = m.object_path;
        // The loop has no break: the last value queued for a field was assigned last, so its file
        // is the one named.
        for (const auto& p : b.pending)
          if (p.component == m.component && p.field == &f) file = &p.ctx.file, path = p.object_path;
        b.wiring.push_back(line(*file, *path, ct->name, f, "required reference is not set; " + ct->name + " stays disabled"));
        broken = true;
      }
    }
    // Comes after the loop over the fields, so a component with several missing references gets a
    // line for each.
    if (broken) m.component->note_missing_references();
  }
}

void report_wiring(Build& b) {
  for (const auto& l : b.wiring) b.engine.log().write(l);
}

// A copy made from a plan: the first build's steps in its order, and its fields queued read.
bool build_from_plan(Build& b, const TemplatePlan& plan, GameObject*& root) {
  using Step = TemplatePlan::Step;
  auto& objects = b.copy_objects;
  objects.reserve(static_cast<size_t>(plan.objects));
  // The plan's places are indexes into `objects` and this list, so both must fill in the order in
  // which the steps were recorded.
  std::vector<Component*> comps;
  comps.reserve(static_cast<size_t>(plan.components));
  for (const TemplatePlan::Op& op : plan.ops) {
    // A Create step's own place is the one it is about to fill, so it must be handled before the
    // lookup below reads that index.
    if (op.step == Step::Create) {
      objects.push_back(b.engine.create_detached(op.text));
      continue;
    }
    GameObject* o = objects[static_cast<size_t>(op.object)];
    switch (op.step) {
      case Step::Create: break;
      // A parent was created before its child, so its place is already filled.
      case Step::Parent: o->set_parent(objects[static_cast<size_t>(op.arg)], false); break;
      case Step::Name: o->set_name(op.text); break;
      case Step::Position: o->set_local_position(op.v); break;
      case Step::Euler: o->set_local_euler_angles(op.v); break;
      case Step::Scale: o->set_local_scale(op.v); break;
      case Step::Tag: o->set_tag(op.text); break;
      case Step::Layer: o->set_layer(op.arg); break;
      case Step::Active: o->set_active(op.arg != 0); break;
      case Step::AddComponent: {
        std::string err;
        Component* c = b.engine.add_component_detached(*o, op.type->name, &err);
        if (!c) {
          // The first object created is the top of the unfinished copy. Handing it back lets
          // build_template discard the whole tree.
          root = objects.front();
          return b.fail("<spawn>", path_of(o), op.type->name, err);
        }
        comps.push_back(c);
        break;
      }
    }
  }
  root = objects[static_cast<size_t>(plan.root)];
  b.made.reserve(plan.made.size());
  for (const auto& m : plan.made) b.made.push_back({comps[static_cast<size_t>(m.component)], m.type, m.file, m.object_path});
  b.pending.reserve(plan.fields.size());
  for (const auto& f : plan.fields) {
    // The document root differs from copy to copy, so the plan holds its place, and it is turned
    // into this copy's object here. A place of -1 gives no root.
    Context ctx{*f.file, f.doc_root < 0 ? nullptr : objects[static_cast<size_t>(f.doc_root)]};
    // A field without a prepared value goes out with its JSON source, and assign_pending then
    // resolves it for this copy.
    b.pending.push_back({comps[static_cast<size_t>(f.component)], f.field, f.source, ctx, f.object_path,
                         f.prepared ? &f.value : nullptr, f.names_objects});
  }
  return true;
}

}  // namespace

// Reads and parses the file, then leaves the build to load_scene_json. The parsed document lives
// only as long as this call, which is enough because the records that point into it are gone when
// the build returns.
bool SceneLoader::load_scene(const std::filesystem::path& file, SceneResult& out, std::string& error) {
  std::string text, why;
  if (!read_asset_file(file, text, why)) {
    error = file.string() + ": cannot open: " + why;
    return false;
  }
  // The last argument turns off exceptions, so bad text gives a discarded value that the next line
  // tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return false;
  }
  return load_scene_json(doc, file.string(), out, error);
}

// Builds the entries of "objects", assigns the fields and checks references, stopping at the first
// error. On failure the roots are discarded and `out` is left untouched; on success `out` receives
// the roots, still detached.
bool SceneLoader::load_scene_json(const json& doc, const std::string& file_label, SceneResult& out, std::string& error) {
  Build b{engine_, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}, {}, nullptr, {}};
  std::vector<GameObject*> roots;
  // Shared by address, so references resolved in assign_pending see all the roots added below.
  b.scene_roots = &roots;
  bool ok = doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
  if (!ok) b.fail(file_label, "", "objects", "a scene needs an \"objects\" array");
  if (ok && doc.contains("name") && !doc["name"].is_string()) ok = b.fail(file_label, "", "name", "expected a string");
  if (ok) {
    Context ctx{file_label, nullptr};
    for (auto& node : doc["objects"]) {
      GameObject* root = nullptr;
      ok = build_node(b, node, ctx, nullptr, "", root);
      // Comes before the test of `ok`: a failed entry can still hand back a partly built root,
      // which must be in the list to be discarded.
      if (root) roots.push_back(root);
      if (!ok) break;
    }
  }
  if (ok) ok = assign_pending(b);
  if (ok) check_references(b);
  if (!ok) {
    for (auto* r : roots) engine_.discard_detached(r);
    error = b.error;
    return false;
  }
  report_wiring(b);
  // A const lookup of a missing key is undefined in the JSON library: find, never [].
  const auto name = doc.find("name");
  out.name = name != doc.end() ? name->get<std::string>() : std::string();
  out.roots = std::move(roots);
  return true;
}

// Makes one detached copy of a template and returns its root, or null with an error. A usable plan
// of the current registry generation is replayed. Without a plan the template is built from JSON
// and recorded, and with an unusable one it is built from JSON and not recorded.
GameObject* SceneLoader::build_template(const std::string& name, std::string& error) {
  Build b{engine_, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}, {}, nullptr, {}};
  GameObject* root = nullptr;
  // Shown in place of a file name when the template asked for can't be loaded.
  static const std::string kSpawned = "<spawn>";
  Context outer{kSpawned, nullptr};
  // The first build of a template notes its plan; later ones are made from it. A plan names
  // the registry's fields, so a type bound again since calls for a new one.
  TemplateLibrary& library = engine_.templates();
  const uint64_t generation = engine_.registry().generation();
  const TemplatePlan* plan = library.plan(name);
  // An outdated plan counts as none, so a new one is recorded below and given to keep_plan.
  if (plan && plan->registry_generation != generation) plan = nullptr;
  std::unique_ptr<TemplatePlan> recorded;
  std::unique_ptr<Recorder> recorder;
  bool ok = false;
  if (plan && plan->usable) {
    ok = build_from_plan(b, *plan, root);
  } else {
    if (!plan) {
      recorded = std::make_unique<TemplatePlan>();
      recorded->registry_generation = generation;
      recorder = std::make_unique<Recorder>(Recorder{*recorded, {}, {}, {}});
      b.rec = recorder.get();
    }
    ok = build_template_node(b, name, outer, nullptr, "", name, root);
  }
  if (ok) ok = assign_pending(b);
  if (ok) check_references(b);
  if (!ok) {
    // Discards from the top of the tree, whichever of its objects `root` points at.
    if (root) engine_.discard_detached(&root->root());
    error = b.error;
    // Leaving here also drops a plan that was being recorded, so a failed build stores none and
    // the next call starts over.
    return nullptr;
  }
  report_wiring(b);
  if (recorded) {
    if (recorded->usable) {
      recorded->root = recorder->place(root);
      recorded->objects = static_cast<int32_t>(recorder->objects.size());
      if (recorded->root < 0) recorder->give_up();
    }
    // The records name the build's kept strings: the plan keeps them (a swap leaves them in place).
    recorded->files.swap(b.files);
    recorded->paths.swap(b.paths);
    // Stored even when unusable, since that entry is what tells later calls not to record again.
    library.keep_plan(name, std::move(recorded));
  }
  return root;
}

}  // namespace ef
