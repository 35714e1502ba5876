/*
 * Runs a line-based command language against a live engine. execute splits a line into tokens and
 * hands them to one handler, whose Result run_lines turns into counts, messages and an exit code.
 * Handlers that name an object go through resolve_object, and reach its data with read_field and
 * write_field; these lean on each other, since a path may follow a reference field and a written
 * value may itself be a path. Frames are stepped synchronously through the callback, so a line
 * sees the state the earlier lines left. A false expectation is counted and the run goes on, while
 * an error ends it.
 */
#include "platform/console/console.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/console/pseudo_fields.h"
#include "platform/core/asset_path.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/core/object_path.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ef {

namespace {

using Result = Console::Result;

// Caps both frames and wait. At the 60 frames a second that wait counts with, it comes to about
// 16667 seconds.
constexpr int64_t kMaxFramesPerCommand = 1000000;
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// Neither helper marks its Result as an expectation. Only the verdicts of cmd_expect carry that
// flag, and run_lines relies on it to tell a failed check from a broken command.
Result ok(std::string out = {}) { return {true, false, std::move(out)}; }
Result error(std::string msg) { return {false, false, std::move(msg)}; }

std::string object_path(const GameObject* o) { return path_of(o); }

// Rejoins the tokens from index from with single spaces, so a value may span several tokens. Runs
// of blanks between tokens shrink to one, while blanks inside a quoted token survive. Returns an
// empty string when from is past the end.
std::string rest(const std::vector<std::string>& t, size_t from) {
  std::string s;
  for (size_t i = from; i < t.size(); ++i) s += (i > from ? " " : "") + t[i];
  return s;
}

// Depth-first search that tries the object itself before its children, so a script can name a
// button and reach the label under it. With several labels below, the first in child order wins.
Text* find_text(GameObject& o) {
  if (auto* t = o.get_component<Text>()) return t;
  for (auto* c : o.children())
    if (auto* t = find_text(*c)) return t;
  return nullptr;
}

}  // namespace

// The callback must hold a callable: scene, frames and wait invoke it without checking, and an
// empty std::function throws when called.
Console::Console(Engine& engine, std::function<void()> step_frame)
    : engine_(engine), step_frame_(std::move(step_frame)) {}

// Splits on whitespace, with two exceptions: a token that starts with a quote runs to the closing
// quote, and blanks inside parentheses don't split, so "(1, 2, 3)" stays one token. No token is
// ever empty, which execute relies on when it looks at the first character.
std::vector<std::string> Console::tokenize(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string tok;
    if (line[i] == '"') {
      size_t j = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line instead of failing.
      if (j == std::string::npos) j = line.size() - 1;
      // The quotes stay in the token, so that parse_value can tell a quoted text from a bare word
      // or number. Handlers that want the plain name strip them themselves.
      tok = line.substr(i, j - i + 1);
      i = j + 1;
    } else {
      int depth = 0;
      // A stray closing parenthesis makes the depth negative, which still lets blanks split. An
      // unclosed opening one swallows the rest of the line.
      while (i < line.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(line[i])))) {
        if (line[i] == '(') ++depth;
        if (line[i] == ')') --depth;
        tok += line[i++];
      }
    }
    out.push_back(tok);
  }
  return out;
}

// Returns null with err filled in when a step fails. For "A/B:Comp.ref[2]/C" it finds A/B from the
// scene roots, reads element 2 of the list Comp.ref on it, and then looks for C starting at the
// object that element names. Further ":" parts repeat the last two steps.
GameObject* Console::resolve_object(const std::string& path, std::string& err) const {
  // Object steps go to the shared resolver; ":Comp.field[n]" follows a reference and goes on
  // from the object it names.
  if (path.empty()) { err = "missing object"; return nullptr; }
  PathScope scope;
  scope.roots = {&engine_.roots()};
  scope.find_tag = [this](const std::string& tag) { return engine_.find_with_tag(tag); };
  size_t colon = path.find(':');
  GameObject* cur = resolve_object_path(scope, std::string_view(path).substr(0, colon), &err);
  // Each round handles one ":" part. The loop ends when no colon is left or when a path step came
  // back null.
  while (cur && colon != std::string::npos) {
    size_t slash = path.find('/', colon + 1);
    size_t next_colon = path.find(':', colon + 1);
    // The field ends at the next slash or colon, whichever is nearer. With neither left, the
    // length is huge and substr cuts it at the end of the path.
    std::string cf = path.substr(colon + 1, std::min(slash, next_colon) - colon - 1);
    // -1 means no index was given. The parse limit of INT32_MAX keeps the cast to int below
    // lossless.
    int index = -1;
    if (size_t br = cf.find('['); br != std::string::npos) {
      int64_t n = 0;
      std::string why;
      if (cf.back() != ']' || !parse_int_in(std::string_view(cf).substr(br + 1, cf.size() - br - 2), 0, INT32_MAX, n, why)) {
        err = "bad element index in '" + cf + "'";
        return nullptr;
      }
      index = static_cast<int>(n);
      cf = cf.substr(0, br);
    }
    Value v;
    if (!read_field(*cur, cf, v, err)) return nullptr;
    if (index >= 0) {
      if (v.kind != Value::Kind::List || index >= static_cast<int>(v.list.size())) {
        err = cf + " has no element [" + std::to_string(index) + "]";
        return nullptr;
      }
      v = v.list[static_cast<size_t>(index)];
    }
    // An empty reference is an error here too, since there is no object to go on from.
    if (v.kind != Value::Kind::Object || !v.object) { err = cf + " does not name an object"; return nullptr; }
    cur = v.object;
    colon = next_colon;
    // With no slash left this is false, because npos is not below anything. A slash beyond the
    // next colon belongs to a later round.
    if (slash < next_colon) {
      // "/Child/.." after the field: steps from the object it named.
      PathScope from;
      // Only the base is set, not the roots or the tag lookup, so these steps start at the
      // referenced object and not at the top of the scene.
      from.base = cur;
      size_t end = next_colon == std::string::npos ? path.size() : next_colon;
      cur = resolve_object_path(from, std::string_view(path).substr(slash + 1, end - slash - 1), &err);
    }
  }
  return cur;
}

// Reads "Component.field", optionally with "[n]" or an axis suffix, into out. The sources are
// tried in a fixed order: axis suffix, pseudo fields, the enabled state, then the registered
// fields. On false, err says why and out should not be used.
bool Console::read_field(GameObject& obj, const std::string& cf, Value& out, std::string& err) const {
  size_t dot = cf.find('.');
  if (dot == std::string::npos) { err = "expected <Component>.<field>, got '" + cf + "'"; return false; }
  // A trailing .x/.y/.z/.w picks one number out of a vector field.
  if (size_t last = cf.rfind('.'); last != dot && last + 2 == cf.size()) {
    // In "Comp.pos.x" the first dot is at 4 and the last at 8, and 8 + 2 equals the length of 10,
    // so x is an axis. In "Comp.x" both dots are the same one, so x is read as an ordinary field
    // name.
    const std::string axes = "xyzw";
    size_t axis = axes.find(cf.back());
    if (axis != std::string::npos) {
      // One axis only: a number has none, and reading one suffix per call let a long line of
      // ".z.z.z" recurse until the stack ran out.
      const std::string whole_name = cf.substr(0, last);
      if (size_t inner = whole_name.rfind('.');
          inner != dot && inner + 2 == whole_name.size() && axes.find(whole_name.back()) != std::string::npos) {
        err = whole_name + " has no ." + cf.back();
        return false;
      }
      Value whole;
      if (!read_field(obj, whole_name, whole, err)) return false;
      // The position in "xyzw" is also the component's index, so .z (2) is refused on a vector
      // with two dimensions. The inner read may have taken a list element, which is how
      // "Comp.list[2].x" works.
      if (whole.kind != Value::Kind::Vector || static_cast<int>(axis) >= whole.dims) {
        err = cf.substr(0, last) + " has no ." + cf.back();
        return false;
      }
      out = Value::of(static_cast<double>(whole.v[static_cast<int>(axis)]));
      return true;
    }
  }
  std::string comp = cf.substr(0, dot), field = cf.substr(dot + 1);
  // Pseudo fields come before the registry, so a component name they claim needs no registered
  // type. Any answer but NotPseudo is final, whether it succeeded or failed.
  if (PseudoResult r = read_pseudo_field(obj, comp, field, out, err); r != PseudoResult::NotPseudo)
    return r == PseudoResult::Done;
  const ComponentType* t = engine_.registry().find(comp);
  if (!t) { err = "unknown component '" + comp + "'"; return false; }
  Component* c = obj.get_component_by_type(comp);
  if (!c) { err = "'" + object_path(&obj) + "' has no " + comp; return false; }
  // Anything but Done falls through to the registered fields.
  if (read_enabled(*c, field, out) == PseudoResult::Done) return true;
  int64_t index = -1;
  if (size_t br = field.find('['); br != std::string::npos) {
    std::string why;
    if (field.back() != ']' || !parse_int_in(std::string_view(field).substr(br + 1, field.size() - br - 2), 0, INT32_MAX, index, why)) {
      err = "bad element index in '" + cf + "'";
      return false;
    }
    field = field.substr(0, br);
  }
  const FieldInfo* f = t->field(field);
  if (!f) { err = comp + " has no field '" + field + "'"; return false; }
  out = f->get(*c);
  if (index >= 0) {
    if (out.kind != Value::Kind::List || index >= static_cast<int64_t>(out.list.size())) {
      err = comp + "." + field + " has no element [" + std::to_string(index) + "]";
      return false;
    }
    // The element is copied out first because it lives inside out. Assigning it straight to out
    // would overwrite the list while it is being read.
    Value element = out.list[static_cast<size_t>(index)];
    out = element;
  }
  return true;
}

// Writes one field, converting the value where the field's kind calls for it. A string aimed at a
// reference is resolved as a path from the scene roots, not from obj. Returns false with err set
// if a check or the setter refuses the value.
bool Console::write_field(GameObject& obj, const std::string& cf, const Value& v, std::string& err) {
  size_t dot = cf.find('.');
  if (dot == std::string::npos) { err = "expected <Component>.<field>"; return false; }
  std::string comp = cf.substr(0, dot), field = cf.substr(dot + 1);
  if (PseudoResult r = write_pseudo_field(obj, comp, field, v, err); r != PseudoResult::NotPseudo)
    return r == PseudoResult::Done;
  // Comp.list[n] sets one element and keeps the rest.
  if (size_t br = field.find('['); br != std::string::npos) {
    int64_t n = 0;
    std::string why;
    if (field.back() != ']' || !parse_int_in(std::string_view(field).substr(br + 1, field.size() - br - 2), 0, INT32_MAX, n, why)) {
      err = "bad element index in '" + cf + "'";
      return false;
    }
    // An element is set by reading the whole list, replacing one entry and writing the list back,
    // so the setter sees a complete list. The index must already exist: on a list of three, [3] is
    // an error and does not append.
    Value whole;
    const std::string list_field = comp + "." + field.substr(0, br);
    if (!read_field(obj, list_field, whole, err)) return false;
    if (whole.kind != Value::Kind::List || n >= static_cast<int64_t>(whole.list.size())) {
      err = list_field + " has no element [" + std::to_string(n) + "]";
      return false;
    }
    // The kind of the element being replaced decides the conversion. It has to happen here,
    // because the call below passes a list and its own conversions apply to single values only.
    Value element = v;
    if (v.kind == Value::Kind::String && whole.list[static_cast<size_t>(n)].kind == Value::Kind::Object) {
      GameObject* o = resolve_object(v.s, err);
      if (!o) return false;
      element = Value::of_object(o);
    } else if (v.kind == Value::Kind::Int && whole.list[static_cast<size_t>(n)].kind == Value::Kind::Float) {
      element = Value::of(static_cast<double>(v.i));
    }
    whole.list[static_cast<size_t>(n)] = element;
    // The name passed on was cut at the first bracket, so this recursion goes one level deep and
    // no further.
    return write_field(obj, list_field, whole, err);
  }
  const ComponentType* t = engine_.registry().find(comp);
  if (!t) { err = "unknown component '" + comp + "'"; return false; }
  Component* c = obj.get_component_by_type(comp);
  if (!c) { err = "'" + object_path(&obj) + "' has no " + comp; return false; }
  // Unlike the read side, a failed write of the enabled state returns at once with its error and
  // does not go on to the registered fields.
  if (PseudoResult r = write_enabled(*c, field, v, err); r != PseudoResult::NotPseudo) return r == PseudoResult::Done;
  const FieldInfo* f = t->field(field);
  if (!f) { err = comp + " has no field '" + field + "'"; return false; }
  if (f->read_only || !f->set) { err = comp + "." + field + " is read-only"; return false; }
  Value conv = v;
  // Whole numbers are fine where a float is wanted.
  if (f->kind == FieldKind::Float && v.kind == Value::Kind::Int) conv = Value::of(static_cast<double>(v.i));
  // Component references take an object path as well; the setter is handed the object, not a
  // component.
  if (v.kind == Value::Kind::String && (f->kind == FieldKind::Object || f->kind == FieldKind::ComponentRef)) {
    GameObject* o = resolve_object(v.s, err);
    if (!o) return false;
    conv = Value::of_object(o);
  }
  // Checked after the conversions and before the setter runs, so a refused null leaves the old
  // reference in place.
  if (f->role == FieldRole::Wired && f->need == Need::Required && conv.kind == Value::Kind::Object && !conv.object) {
    err = comp + "." + field + " is a required reference; it can't be emptied";
    return false;
  }
  if (!f->set(*c, conv, err)) {
    err = comp + "." + field + ": " + err;
    return false;
  }
  return true;
}

// Stores the outcome of "found op expected" in result. Returns false only when the comparison
// itself makes no sense, such as an unknown operator or "<" on texts, which callers report as an
// error and not as a failed check.
bool compare_values(const Value& found, const std::string& op, const Value& expected, bool& result, std::string& err) {
  constexpr double eps = 1e-4;
  static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
  bool known = false;
  for (auto* o : ops) known |= op == o;
  if (!known) { err = "unknown comparison '" + op + "'"; return false; }
  if (found.is_number() && expected.is_number()) {
    double a = found.as_double(), b = expected.as_double();
    // Two integers compare exactly. As soon as a float is involved, values within 1e-4 count as
    // equal, and the ordering operators respect that: 0.99995 against 1 is "==" and "<=" but not
    // "<".
    bool exact = found.kind == Value::Kind::Int && expected.kind == Value::Kind::Int;
    bool eq = exact ? found.i == expected.i : std::fabs(a - b) <= eps;
    if (op == "==") result = eq;
    else if (op == "!=") result = !eq;
    else if (op == "<") result = a < b && !eq;
    else if (op == "<=") result = a < b || eq;
    else if (op == ">") result = a > b && !eq;
    else result = a > b || eq;
    return true;
  }
  if (op != "==" && op != "!=") { err = "'" + op + "' needs numbers"; return false; }
  bool eq = false;
  if (found.kind == Value::Kind::Vector && expected.kind == Value::Kind::Vector) {
    eq = found.dims == expected.dims;
    for (int i = 0; eq && i < found.dims; ++i) eq = std::fabs(found.v[i] - expected.v[i]) <= eps;
  } else if (found.kind == Value::Kind::Object || expected.kind == Value::Kind::Null) {
    // Null matches a missing value as well as a reference that names nothing. A set reference is
    // compared by its printed form against a string.
    if (expected.kind == Value::Kind::Null) eq = found.kind == Value::Kind::Null || (found.kind == Value::Kind::Object && !found.object);
    else eq = expected.kind == Value::Kind::String && to_string(found) == expected.s;
  } else {
    // Other kinds are compared by their printed forms, so two values of different kinds are equal
    // when they print alike.
    eq = to_string(found) == to_string(expected);
  }
  result = op == "==" ? eq : !eq;
  return true;
}

// Requests the load, steps one frame to carry it out, and uses the completed-load counter to learn
// whether it happened. Pending starts are then run, so the next command meets a started scene.
Result Console::cmd_scene(const std::vector<std::string>& t) {
  if (t.size() != 2) return error("usage: scene <build-index|scene-name>");
  uint64_t before = engine_.scenes().loads_completed();
  // As the game's own navigation does, a scene starts at normal speed.
  engine_.set_time_scale(1.0f);
  Value v;
  std::string err;
  // A bare integer is a build index and all else is a name, so a scene whose name is a number has
  // to be quoted.
  if (parse_value(t[1], v, err) && v.kind == Value::Kind::Int) {
    if (v.i < 0 || v.i >= engine_.scenes().scene_count()) return error("no scene with build index " + t[1]);
    engine_.scenes().request_load(static_cast<int>(v.i));
  } else {
    std::string name = t[1];
    if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
    if (engine_.scenes().index_of(name) < 0) return error("no scene named '" + name + "'");
    engine_.scenes().request_load(name);
  }
  step_frame_();
  if (engine_.scenes().loads_completed() == before) return error("scene " + t[1] + " did not load (see the log)");
  engine_.run_pending_starts();
  return ok();
}

// Checks the type, the operation, the component on the object, the argument and the required
// references in that order, and calls the operation only when all of them pass.
Result Console::cmd_call(const std::vector<std::string>& t) {
  if (t.size() < 3) return error("usage: call <object> <Component>.<operation> [argument]");
  std::string err;
  GameObject* o = resolve_object(t[1], err);
  if (!o) return error(err);
  size_t dot = t[2].find('.');
  if (dot == std::string::npos) return error("expected <Component>.<operation>");
  std::string comp = t[2].substr(0, dot), opname = t[2].substr(dot + 1);
  // GameObject is handled ahead of the registry lookup, which covers component types only.
  if (comp == "GameObject" && opname == "set_active") {
    Value v;
    if (t.size() < 4 || !parse_value(t[3], v, err) || v.kind != Value::Kind::Bool) return error("GameObject.set_active takes true or false");
    o->set_active(v.b);
    return ok();
  }
  const ComponentType* type = engine_.registry().find(comp);
  if (!type) return error("unknown component '" + comp + "'");
  const OperationInfo* op = type->operation(opname);
  if (!op) return error(comp + " has no operation '" + opname + "'");
  Component* c = o->get_component_by_type(comp);
  if (!c) return error("'" + object_path(o) + "' has no " + comp);
  Value arg;
  if (t.size() > 3) {
    std::string text = rest(t, 3);
    // A text argument may be written without quotes: the remaining tokens are joined and quoted
    // here, since otherwise a bare word might not parse and a number would arrive as a number.
    if (op->arg == ArgKind::String && text.front() != '"') text = "\"" + text + "\"";
    if (!parse_value(text, arg, err)) return error(err);
  }
  // Also runs when no argument was given; arg is then a default Value, and arg_fits decides
  // whether the operation accepts that.
  if (!arg_fits(op->arg, arg)) return error(comp + "." + opname + ": takes " + arg_kind_name(op->arg));
  if (c->missing_references())
    return error("'" + object_path(o) + "' " + comp + " lacks required references (see the load log); not called");
  op->call(*c, arg);
  return ok();
}

Result Console::cmd_set(const std::vector<std::string>& t) {
  if (t.size() < 4) return error("usage: set <object> <Component>.<field> <value>");
  std::string err;
  GameObject* o = resolve_object(t[1], err);
  if (!o) return error(err);
  Value v;
  std::string text = rest(t, 3);
  // Text that doesn't parse as a value is kept as a string instead of being refused. write_field
  // then resolves it as a path if the field is a reference, and otherwise leaves the judgement to
  // the setter.
  if (!parse_value(text, v, err)) {
    // An object path as a value for reference fields.
    v = Value::of(text);
  }
  if (!write_field(*o, t[2], v, err)) return error(err);
  return ok();
}

// Compares one piece of state with an expected value. A Result flagged is_expect is a verdict,
// true or false; usage mistakes and unresolved names come back unflagged through err_out, so that
// run_lines stops on them instead of counting a failed check.
Result Console::cmd_expect(const std::vector<std::string>& t) {
  Result r;
  r.is_expect = true;
  auto verdict = [&](bool pass, const std::string& found) {
    r.ok = pass;
    if (!pass) r.output = "found " + found;
    return r;
  };
  auto err_out = [&](const std::string& e) {
    Result x = error(e);
    x.is_expect = false;
    return x;
  };
  if (t.size() < 3) return err_out("usage: expect ...");
  std::string err;
  const std::string& kind = t[1];
  // op_at is the index of the operator token, and all tokens after it form the expected value. If
  // they don't parse they are compared as plain text, which lets an object path be written without
  // quotes.
  auto cmp = [&](const Value& found, size_t op_at) -> Result {
    if (t.size() < op_at + 2) return err_out("expected <op> <value>");
    Value want;
    if (!parse_value(rest(t, op_at + 1), want, err)) want = Value::of(rest(t, op_at + 1));
    bool res = false;
    if (!compare_values(found, t[op_at], want, res, err)) return err_out(err);
    return verdict(res, to_string(found));
  };
  if (kind == "active" || kind == "visible") {
    if (t.size() != 4) return err_out("usage: expect " + kind + " <object> <true|false>");
    GameObject* o = resolve_object(t[2], err);
    if (!o) return err_out(err);
    // "active" asks for the object's own flag, "visible" for the state that also depends on its
    // parents. An active child under an inactive parent is therefore active but not visible.
    bool state = kind == "active" ? o->active_self() : o->active_in_hierarchy();
    if (t[3] != "true" && t[3] != "false") return err_out("expected true or false");
    return verdict(state == (t[3] == "true"), state ? "true" : "false");
  }
  if (kind == "text") {
    if (t.size() < 4) return err_out("usage: expect text <object> \"<text>\"");
    GameObject* o = resolve_object(t[2], err);
    if (!o) return err_out(err);
    Text* txt = find_text(*o);
    if (!txt) return err_out("'" + object_path(o) + "' has no text label");
    Value want;
    if (!parse_value(rest(t, 3), want, err) || want.kind != Value::Kind::String) return err_out("expected a quoted text");
    return verdict(txt->text == want.s, "\"" + txt->text + "\"");
  }
  if (kind == "pref") {
    if (t.size() < 4) return err_out("usage: expect pref <key> <op> <int> | absent");
    std::string key = t[2];
    if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
    // Presence is tested separately because get returns the default 0 for a missing key, which
    // could not be told from a stored 0.
    bool has = engine_.prefs().has(key);
    if (t[3] == "absent") return verdict(!has, has ? std::to_string(engine_.prefs().get(key, 0)) : "absent");
    if (!has) {
      if (t.size() < 5) return err_out("expected <op> <int>");
      return verdict(false, "absent");  // a key never written fails every comparison
    }
    return cmp(Value::of(engine_.prefs().get(key, 0)), 3);
  }
  if (kind == "timescale") return cmp(Value::of(engine_.time_scale()), 2);
  if (kind == "volume") return cmp(Value::of(engine_.service<AudioSettings>().master_volume()), 2);
  if (kind == "scene") return cmp(Value::of(static_cast<int32_t>(engine_.scenes().active_index())), 2);
  if (kind == "log") {
    Value want;
    if (!parse_value(rest(t, 2), want, err) || want.kind != Value::Kind::String) return err_out("expected a quoted line");
    return verdict(engine_.log().contains(want.s), "no such line");
  }
  // expect <object> <Component>.<field> <op> <value>
  GameObject* o = resolve_object(t[1], err);
  // Reached only when the first word is none of the kinds above, so those words can't serve as a
  // bare object path here.
  if (!o) return err_out(err);
  Value found;
  if (!read_field(*o, t[2], found, err)) return err_out(err);
  return cmp(found, 3);
}

// Prints the tree below one object, or below each scene root when no object is given, indented two
// spaces per level. "(hidden)" reflects the object's own flag, so children of a hidden parent are
// not marked for that reason.
Result Console::cmd_dump(const std::vector<std::string>& t) {
  std::ostringstream os;
  std::function<void(GameObject*, int)> walk = [&](GameObject* o, int depth) {
    os << std::string(static_cast<size_t>(depth) * 2, ' ') << o->name();
    if (o->tag() != "Untagged") os << " #" << o->tag();
    if (!o->active_self()) os << " (hidden)";
    for (auto& c : o->components()) os << " [" << c->type_name() << "]";
    os << "\n";
    for (auto* c : o->children()) walk(c, depth + 1);
  };
  if (t.size() > 1) {
    std::string err;
    GameObject* o = resolve_object(t[1], err);
    if (!o) return error(err);
    walk(o, 0);
  } else {
    for (auto* r : engine_.roots()) walk(r, 0);
  }
  return ok(os.str());
}

// One command runs at most a million frames (over four hours of game time): a script can
// always be read to its end.
Result Console::cmd_frames(const std::vector<std::string>& t) {
  int64_t n = 0;
  std::string err;
  if (t.size() != 2) return error("usage: frames <n>");
  if (!parse_int_in(t[1], 0, kMaxFramesPerCommand, n, err)) return error("frames: " + err);
  for (int64_t i = 0; i < n; ++i) step_frame_();
  return ok();
}

Result Console::cmd_wait(const std::vector<std::string>& t) {
  double seconds = 0.0;
  std::string err;
  if (t.size() != 2) return error("usage: wait <seconds>");
  // The upper limit in seconds matches the frame cap, so wait can't step more frames than the
  // frames command.
  if (!parse_double_in(t[1], 0.0, kMaxFramesPerCommand / 60.0, seconds, err)) return error("wait: " + err);
  // Rounds to the nearest whole frame: 0.5 seconds is 30 frames, 0.01 is 0.6 and becomes 1, and
  // 0.008 is 0.48 and steps none.
  const auto n = static_cast<int64_t>(std::llround(seconds * 60.0));
  for (int64_t i = 0; i < n; ++i) step_frame_();
  return ok();
}

Result Console::cmd_get(const std::vector<std::string>& t) {
  if (t.size() != 3) return error("usage: get <object> <Component>.<field>");
  std::string err;
  GameObject* o = resolve_object(t[1], err);
  if (!o) return error(err);
  Value v;
  if (!read_field(*o, t[2], v, err)) return error(err);
  return ok(to_string(v));
}

Result Console::cmd_press(const std::vector<std::string>& t) {
  if (t.size() != 2) return error("usage: press <object>");
  std::string err;
  GameObject* o = resolve_object(t[1], err);
  if (!o) return error(err);
  auto* b = o->get_component<Button>();
  if (!b) return error("'" + object_path(o) + "' has no Button");
  b->press();  // a hidden or disabled button takes no press, as a tap would find
  return ok();
}

Result Console::cmd_prefs(const std::vector<std::string>& t) {
  Value v;
  std::string err;
  // The range is checked before the narrowing cast below, so a number too large for 32 bits is
  // refused and not stored as a different one.
  if (t.size() != 4 || t[1] != "set" || !parse_value(t[3], v, err) || v.kind != Value::Kind::Int ||
      v.i < INT32_MIN || v.i > INT32_MAX)
    return error("usage: prefs set <key> <int>");
  std::string key = t[2];
  // Quotes are stripped just as "expect pref" does, so both commands reach the same key whether or
  // not it is quoted.
  if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
  engine_.prefs().set(key, static_cast<int32_t>(v.i));
  return ok();
}

Result Console::cmd_timescale(const std::vector<std::string>& t) {
  Value v;
  std::string err;
  if (t.size() != 2 || !parse_value(t[1], v, err) || !v.is_number()) return error("usage: timescale <float>");
  engine_.set_time_scale(static_cast<float>(v.as_double()));
  return ok();
}

Result Console::cmd_echo(const std::vector<std::string>& t) { return ok(rest(t, 1)); }

Result Console::execute(const std::string& line) {
  using Handler = Result (Console::*)(const std::vector<std::string>&);
  struct Builtin {
    const char* name;
    Handler run;
  };
  // The command language: one small function per command (docs/console.md).
  static constexpr Builtin kCommands[] = {
      {"scene", &Console::cmd_scene},   {"frames", &Console::cmd_frames}, {"wait", &Console::cmd_wait},
      {"call", &Console::cmd_call},     {"set", &Console::cmd_set},       {"get", &Console::cmd_get},
      {"press", &Console::cmd_press},   {"prefs", &Console::cmd_prefs},   {"timescale", &Console::cmd_timescale},
      {"expect", &Console::cmd_expect}, {"dump", &Console::cmd_dump},     {"echo", &Console::cmd_echo},
  };
  // Blank lines and lines whose first token starts with # succeed without output.
  std::vector<std::string> t = tokenize(line);
  if (t.empty() || t[0][0] == '#') return ok();
  const std::string& cmd = t[0];
  // Built-ins are searched first, so an extra command with the same name is never reached.
  for (const Builtin& b : kCommands)
    if (cmd == b.name) return (this->*b.run)(t);
  // Extra commands receive their arguments without the command name, whereas built-ins get the
  // full token list with the name at index 0.
  if (auto it = extra_.find(cmd); it != extra_.end()) return it->second({t.begin() + 1, t.end()});
  return error("unknown command '" + cmd + "'");
}

// Runs the lines in order and returns 0 only if nothing has failed. The counts are members, so
// they carry over between calls on the same console: a failure in an earlier run also makes a
// later one return 1.
int Console::run_lines(const std::vector<std::string>& lines, const std::string& label, std::ostream& out) {
  for (size_t n = 0; n < lines.size(); ++n) {
    Result r = execute(lines[n]);
    std::string where = label + ":" + std::to_string(n + 1) + ": ";
    if (r.is_expect) {
      if (r.ok) ++passed_;
      else {
        ++failed_;
        out << "FAIL " << where << lines[n] << " -- " << r.output << "\n";
      }
      continue;
    }
    if (!r.ok) {
      ++failed_;
      out << "ERROR " << where << lines[n] << " -- " << r.output << "\n";
      // Later lines usually depend on this one having worked, so the run stops here, but the
      // summary is still printed.
      break;
    }
    if (!r.output.empty()) out << r.output << (r.output.back() == '\n' ? "" : "\n");
  }
  out << passed_ << " passed, " << failed_ << " failed\n";
  return failed_ == 0 ? 0 : 1;
}

int Console::run_script(const std::filesystem::path& file, std::ostream& out) {
  std::string text, why;
  // A folder, a device or an endless file is no script: a mistyped path must not pass.
  if (!read_asset_file(file, text, why, kMaxScriptBytes)) {
    out << "ERROR cannot read script " << file.string() << ": " << why << "\n";
    // An unreadable script counts as a failure, so later runs on this console return 1 as well.
    ++failed_;
    out << passed_ << " passed, " << failed_ << " failed\n";
    return 1;
  }
  std::vector<std::string> lines;
  // Blank lines are kept, so the numbers run_lines reports match the file. A carriage return left
  // at a line's end is whitespace to tokenize.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return run_lines(lines, file.filename().string(), out);
}

}  // namespace ef
