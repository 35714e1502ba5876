/*
 * Turns JSON text into a controller through a chain of small readers that return false and leave a
 * one-line reason in a shared error string. The sections are read in a fixed order, parameters,
 * clips, states, then transitions, because states look up clips, and transitions look up states
 * and declared parameters. Names of clips and states are resolved to indices here, once, so the
 * finished controller refers to them by number. The caller's controller is replaced only after
 * every section has passed.
 */
#include "platform/anim/animation_file.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/anim/animator_binding.h"

namespace ef {

namespace {

using nlohmann::json;

// Links a property's name in the file to its enum value and to dims, the count of numbers
// read_value expects for it.
struct PropertyName {
  const char* name;
  AnimProperty property;
  int dims;
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position, 3},  {"rotation", AnimProperty::Rotation, 3},
    {"scale", AnimProperty::Scale, 3},        {"ui_size", AnimProperty::UiSize, 2},
    {"ui_position", AnimProperty::UiPosition, 2}, {"ui_scale", AnimProperty::UiScale, 1},
    {"color", AnimProperty::Color, 4},        {"color_alpha", AnimProperty::ColorAlpha, 1},
    {"group_alpha", AnimProperty::GroupAlpha, 1}, {"active", AnimProperty::Active, 1},
};

// A number a float holds: 1e39 would turn into infinity and poison every pose after it.
bool is_float(const json& j) {
  return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Unknown keys are refused so that a misspelt option does not silently change behaviour.
bool only_keys(const json& j, std::initializer_list<const char*> allowed, const std::string& where, std::string& err) {
  // Callers test is_object first, because key() throws on an iterator over anything but an object.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
      err = where + ": unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  return true;
}

// An absent key counts as success and leaves out untouched, so whatever the caller stored there
// beforehand acts as the default.
bool read_number(const json& j, const char* key, float& out, const std::string& where, std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!is_float(*it)) {
    err = where + ": \"" + key + "\" must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

// Same contract as read_number: absent keeps the caller's default, a wrong type fails. The numbers
// 0 and 1 are refused, since only JSON's true and false pass is_boolean.
bool read_bool(const json& j, const char* key, bool& out, const std::string& where, std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    err = where + ": \"" + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Unlike the two readers above, treats an absent key as an error, so it suits required keys.
bool read_string(const json& j, const char* key, std::string& out, const std::string& where, std::string& err) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    err = where + ": \"" + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Leaves out alone when the key is missing, which lets a keyframe inherit its track's mode.
bool read_interp(const json& j, Interp& out, const std::string& where, std::string& err) {
  auto it = j.find("interpolation");
  if (it == j.end()) return true;
  const std::string s = it->is_string() ? it->get<std::string>() : "";
  if (s == "linear") out = Interp::Linear;
  else if (s == "step") out = Interp::Step;
  else if (s == "smooth") out = Interp::Smooth;
  else {
    err = where + ": interpolation must be linear, step or smooth";
    return false;
  }
  return true;
}

// Spreads one key's value over a vec4 whose unused components stay 0. A one-number property takes
// a bare number and the others a list of exactly dims numbers, with two exceptions: scale also
// accepts one number, and color accepts three.
bool read_value(const json& v, const PropertyName& p, glm::vec4& out, const std::string& where, std::string& err) {
  out = glm::vec4(0.0f);
  if (v.is_number()) {
    if (!is_float(v)) {
      err = where + ": " + p.name + " is out of range";
      return false;
    }
    float f = v.get<float>();
    // A scale of 2 becomes (2, 2, 2, 0), while a bare number for position ends in the error below.
    if (p.dims == 1) out.x = f;
    else if (p.property == AnimProperty::Scale) out = glm::vec4(f, f, f, 0.0f);
    else {
      err = where + ": " + p.name + " needs " + std::to_string(p.dims) + " numbers";
      return false;
    }
    return true;
  }
  // A colour may leave out its alpha.
  const size_t n = v.is_array() ? v.size() : 0;
  // n is 0 for anything but a list, and dims > 1 keeps a one-element list such as [0.5] from
  // passing for color_alpha. The elements are looked at only once the length has been accepted.
  const bool ok = p.dims > 1 && (n == static_cast<size_t>(p.dims) || (p.property == AnimProperty::Color && n == 3));
  if (!ok || !std::all_of(v.begin(), v.end(), [](const json& e) { return is_float(e); })) {
    err = where + ": " + p.name + " needs " + (p.dims == 1 ? "a number" : std::to_string(p.dims) + " numbers");
    return false;
  }
  for (size_t i = 0; i < n; ++i) out[static_cast<int>(i)] = v[i].get<float>();
  // Three colour numbers mean opaque: [1, 0, 0] is stored as (1, 0, 0, 1).
  if (p.property == AnimProperty::Color && n == 3) out.w = 1.0f;
  return true;
}

// On success t has at least one key and its times never decrease. AnimationTrack::sample needs
// that order for its binary search, and read_clips relies on it when it takes the last key as the
// track's end.
bool read_track(const json& j, const std::string& where, AnimationTrack& t, std::string& err) {
  if (!j.is_object()) {
    err = where + ": must be an object";
    return false;
  }
  if (!only_keys(j, {"path", "property", "interpolation", "keys"}, where, err)) return false;
  if (auto it = j.find("path"); it != j.end()) {
    if (!it->is_string()) {
      err = where + ": \"path\" must be a string";
      return false;
    }
    t.path = it->get<std::string>();
  }
  std::string prop;
  if (!read_string(j, "property", prop, where, err)) return false;
  const PropertyName* p = nullptr;
  for (const auto& k : kProperties)
    if (prop == k.name) p = &k;
  if (!p) {
    err = where + ": unknown property \"" + prop + "\"";
    return false;
  }
  t.property = p->property;
  Interp track_interp = Interp::Linear;
  if (!read_interp(j, track_interp, where, err)) return false;
  auto keys = j.find("keys");
  if (keys == j.end() || !keys->is_array() || keys->empty()) {
    err = where + ": \"keys\" must be a non-empty list";
    return false;
  }
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    const std::string kw = where + " key " + std::to_string(i);
    if (!k.is_object() || !only_keys(k, {"time", "value", "interpolation"}, kw, err)) {
      // only_keys writes its own message, so an err that is still empty means the entry was not an
      // object. This works because parse clears the string before any reader runs; the same test
      // recurs in the readers below.
      if (err.empty()) err = kw + ": must be an object";
      return false;
    }
    Keyframe key;
    // Set before read_interp runs, so that a key without its own interpolation takes the track's.
    key.interp = track_interp;
    auto time = k.find("time");
    auto value = k.find("value");
    if (time == k.end() || !is_float(*time) || value == k.end()) {
      err = kw + ": needs a numeric \"time\" and a \"value\"";
      return false;
    }
    key.time = time->get<float>();
    // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sampling at exactly 1
    // already starts from the second of the pair.
    if (key.time < 0.0f || (!t.keys.empty() && key.time < t.keys.back().time)) {
      err = kw + ": times must be >= 0 and in order";
      return false;
    }
    if (!read_value(*value, *p, key.value, kw, err) || !read_interp(k, key.interp, kw, err)) return false;
    t.keys.push_back(key);
  }
  return true;
}

// Clips are stored in the JSON object's iteration order, which for nlohmann's default json is
// sorted by key. A clip's index therefore says nothing about its place in the text.
bool read_clips(const json& doc, AnimationController& c, std::string& err) {
  auto clips = doc.find("clips");
  if (clips == doc.end() || !clips->is_object() || clips->empty()) {
    err = "\"clips\" must be a non-empty object";
    return false;
  }
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    const std::string where = "clip \"" + it.key() + "\"";
    const json& j = it.value();
    if (!j.is_object() || !only_keys(j, {"length", "loop", "tracks"}, where, err)) {
      if (err.empty()) err = where + ": must be an object";
      return false;
    }
    AnimationClip clip;
    clip.name = it.key();
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) {
      err = where + ": \"tracks\" must be a list";
      return false;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
      AnimationTrack t;
      if (!read_track((*tracks)[i], where + " track " + std::to_string(i), t, err)) return false;
      // Tracks whose last keys are at 0.5 and 1.2 give a length of 1.2.
      clip.length = std::max(clip.length, t.keys.back().time);
      if (t.keys.size() == 1) t.held_pose = AnimatorBinding::pose_value(t.property, t.keys.front().value);
      // channels and tracks grow together, so channels[i] is the pose slot of tracks[i]. Clips
      // that animate the same path and property share one slot.
      clip.channels.push_back(c.channel(t.path, t.property));
      clip.tracks.push_back(std::move(t));
    }
    // Read after the tracks so that an explicit length replaces the derived one, even with a
    // shorter value.
    if (!read_number(j, "length", clip.length, where, err) || !read_bool(j, "loop", clip.loop, where, err)) return false;
    if (clip.length < 0.0f) {
      err = where + ": length must be >= 0";
      return false;
    }
    c.clips.push_back(std::move(clip));
  }
  return true;
}

// The list may be absent. When present it is checked as a whole before the first name is added.
bool read_names(const json& params, const char* key, std::vector<std::string>& out, std::string& err) {
  auto it = params.find(key);
  if (it == params.end()) return true;
  if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& e) { return e.is_string(); })) {
    err = std::string("parameters: \"") + key + "\" must be a list of names";
    return false;
  }
  for (const json& e : *it) out.push_back(e.get<std::string>());
  return true;
}

// Needs c.clips filled, because each state is tied to a clip's index here. It also resolves
// default_state, which is required and can be looked up only once all states are in.
bool read_states(const json& doc, AnimationController& c, std::string& err) {
  auto states = doc.find("states");
  if (states == doc.end() || !states->is_object() || states->empty()) {
    err = "\"states\" must be a non-empty object";
    return false;
  }
  for (auto it = states->begin(); it != states->end(); ++it) {
    const std::string where = "state \"" + it.key() + "\"";
    const json& j = it.value();
    if (!j.is_object() || !only_keys(j, {"clip", "speed", "loop"}, where, err)) {
      if (err.empty()) err = where + ": must be an object";
      return false;
    }
    AnimState s;
    s.name = it.key();
    std::string clip;
    if (!read_string(j, "clip", clip, where, err)) return false;
    const int ci = c.find_clip(clip);
    if (ci < 0) {
      err = where + ": no clip \"" + clip + "\"";
      return false;
    }
    s.clip = static_cast<size_t>(ci);
    // Seeds loop from the clip; read_bool then overwrites it only if the state has a loop of its
    // own.
    s.loop = c.clips[s.clip].loop;
    if (!read_number(j, "speed", s.speed, where, err) || !read_bool(j, "loop", s.loop, where, err)) return false;
    c.states.push_back(std::move(s));
  }
  std::string def;
  if (!read_string(doc, "default_state", def, "file", err)) return false;
  const int d = c.find_state(def);
  if (d < 0) {
    err = "default_state \"" + def + "\" is not a state";
    return false;
  }
  c.default_state = static_cast<size_t>(d);
  return true;
}

// Accepts a trigger or a bool and insists that the name is declared under parameters, so a
// misspelt name fails at load instead of silently testing a parameter that is not set.
bool read_condition(const json& j, const AnimationController& c, const std::string& where, AnimCondition& out,
                    std::string& err) {
  auto has = [](const std::vector<std::string>& v, const std::string& n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  if (!j.is_object() || !only_keys(j, {"trigger", "bool", "value"}, where, err)) {
    if (err.empty()) err = where + ": must be an object";
    return false;
  }
  if (j.contains("trigger")) {
    if (!read_string(j, "trigger", out.parameter, where, err)) return false;
    if (!has(c.triggers, out.parameter)) {
      err = where + ": \"" + out.parameter + "\" is not a declared trigger";
      return false;
    }
    out.kind = AnimCondition::Kind::Trigger;
    return true;
  }
  // Without a value the flag has to be true; a bool condition with "value": false yields
  // BoolFalse.
  bool value = true;
  if (!read_string(j, "bool", out.parameter, where, err) || !read_bool(j, "value", value, where, err)) return false;
  if (!has(c.bools, out.parameter)) {
    err = where + ": \"" + out.parameter + "\" is not a declared bool";
    return false;
  }
  out.kind = value ? AnimCondition::Kind::BoolTrue : AnimCondition::Kind::BoolFalse;
  return true;
}

bool read_state_ref(const json& j, const char* key, const AnimationController& c, bool any_ok, int& out,
                    const std::string& where, std::string& err) {
  std::string name;
  if (!read_string(j, key, name, where, err)) return false;
  // Has to come before the lookup: kAny is -1, the same number find_state returns for an unknown
  // name, so the check below would refuse it.
  if (any_ok && name == "any") {
    out = AnimTransition::kAny;
    return true;
  }
  out = c.find_state(name);
  if (out < 0) {
    err = where + ": \"" + key + "\" names no state \"" + name + "\"";
    return false;
  }
  return true;
}

// The section is optional. Entries keep their list order, and since pick returns the first match,
// that order is their priority.
bool read_transitions(const json& doc, AnimationController& c, std::string& err) {
  auto list = doc.find("transitions");
  if (list == doc.end()) return true;
  if (!list->is_array()) {
    err = "\"transitions\" must be a list";
    return false;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& j = (*list)[i];
    const std::string where = "transition " + std::to_string(i);
    if (!j.is_object() ||
        !only_keys(j, {"from", "to", "except", "restart", "conditions", "exit_time", "duration"}, where, err)) {
      if (err.empty()) err = where + ": must be an object";
      return false;
    }
    AnimTransition t;
    // Only "from" may be "any"; "to" must name a state, so t.to is a valid index afterwards.
    if (!read_state_ref(j, "from", c, true, t.from, where, err) || !read_state_ref(j, "to", c, false, t.to, where, err))
      return false;
    if (auto ex = j.find("except"); ex != j.end()) {
      if (!ex->is_array()) {
        err = where + ": \"except\" must be a list of states";
        return false;
      }
      for (const json& e : *ex) {
        int s = c.find_state(e.is_string() ? e.get<std::string>() : "");
        if (s < 0) {
          err = where + ": \"except\" names an unknown state";
          return false;
        }
        t.except.push_back(s);
      }
    }
    if (auto conds = j.find("conditions"); conds != j.end()) {
      if (!conds->is_array()) {
        err = where + ": \"conditions\" must be a list";
        return false;
      }
      for (size_t k = 0; k < conds->size(); ++k) {
        AnimCondition cond;
        if (!read_condition((*conds)[k], c, where + " condition " + std::to_string(k), cond, err)) return false;
        t.conditions.push_back(std::move(cond));
      }
    }
    // Presence decides, not the value: an exit_time of 0 still counts as one.
    t.has_exit_time = j.contains("exit_time");
    if (!read_number(j, "exit_time", t.exit_time, where, err) || !read_number(j, "duration", t.duration, where, err) ||
        !read_bool(j, "restart", t.restart, where, err))
      return false;
    if (t.exit_time < 0.0f || t.duration < 0.0f) {
      err = where + ": exit_time and duration must be >= 0";
      return false;
    }
    // Without a condition an any-state transition, or a plain one without exit time, fires every frame.
    if (t.conditions.empty() && (t.from == AnimTransition::kAny || !t.has_exit_time)) {
      err = where + ": needs a condition" + (t.from == AnimTransition::kAny ? "" : " or an exit_time");
      return false;
    }
    c.transitions.push_back(std::move(t));
  }
  return true;
}

}  // namespace

bool AnimationFile::parse(const std::string& text, AnimationController& out, std::string& error) {
  error.clear();
  // The null callback and the false for exceptions make a syntax error come back as a discarded
  // value rather than a throw.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = "the file must hold a JSON object";
    return false;
  }
  if (!only_keys(doc, {"update_mode", "parameters", "clips", "states", "default_state", "transitions"}, "file", error))
    return false;
  // Built up locally, so a failure at any later step leaves the caller's out as it was.
  AnimationController c;
  if (auto m = doc.find("update_mode"); m != doc.end()) {
    const std::string s = m->is_string() ? m->get<std::string>() : "";
    if (s == "scaled") c.update_mode = UpdateMode::Scaled;
    else if (s == "unscaled") c.update_mode = UpdateMode::Unscaled;
    else {
      error = "update_mode must be scaled or unscaled";
      return false;
    }
  }
  if (auto p = doc.find("parameters"); p != doc.end()) {
    if (!p->is_object() || !only_keys(*p, {"bools", "triggers"}, "parameters", error)) {
      if (error.empty()) error = "\"parameters\" must be an object";
      return false;
    }
    if (!read_names(*p, "bools", c.bools, error) || !read_names(*p, "triggers", c.triggers, error)) return false;
  }
  // Evaluation stops at the first reader that fails, so its message is the one returned. Moving
  // read_states ahead of read_clips would make every clip lookup fail.
  if (!read_clips(doc, c, error) || !read_states(doc, c, error) || !read_transitions(doc, c, error)) return false;
  out = std::move(c);
  return true;
}

}  // namespace ef
