#pragma once
// One registry entry per component type: its name, fields in declaration order, read-only
// properties and public operations. Scene loading, bindings, the console and tests use it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/value.h"

namespace ef {

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Object, ComponentRef, Template, Bindings, List };

// What a field is for. Tuned: scene data. Wired: a reference set in the scene (a required one is
// checked when the scene loads). State: run-time values the console reads; scene files can't set it.
enum class FieldRole { Tuned, Wired, State };
enum class Need { Optional, Required };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldKind element = FieldKind::Int;  // for lists
  FieldRole role = FieldRole::Tuned;
  Need need = Need::Optional;  // for wired fields
  bool read_only = false;
  std::function<Value(const Component&)> get;
  std::function<bool(Component&, const Value&, std::string&)> set;
};

enum class ArgKind { None, Int, Float, String, Bool };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  // Whether the type has its own update / late update: the frame calls only those that do.
  bool has_update = true;
  bool has_late_update = true;
  const KindCache* kinds = nullptr;  // one per registration, so a name bound again starts afresh
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
};

// Whether `v` is a value an operation taking `kind` accepts: whole numbers within 32 bits,
// finite numbers within float range.
bool arg_fits(ArgKind kind, const Value& v);
const char* arg_kind_name(ArgKind kind);

namespace detail {

bool value_to_bool(const Value& v, bool& out, std::string& err);
bool value_to_int(const Value& v, int32_t& out, std::string& err);
int32_t arg_as_int(const Value& v);
float arg_as_float(const Value& v);
bool value_to_float(const Value& v, float& out, std::string& err);
bool value_to_string(const Value& v, std::string& out, std::string& err);
bool value_to_vec(const Value& v, int dims, glm::vec4& out, std::string& err);
bool value_to_object(const Value& v, GameObject*& out, std::string& err);
bool value_to_bindings(const Value& v, std::vector<Binding>& out, std::string& err);
Value bindings_to_value(const std::vector<Binding>& b);

template <class F>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Value get(const bool& f) { return Value::of(f); }
  static bool set(bool& f, const Value& v, std::string& e) { return value_to_bool(v, f, e); }
};
template <>
struct FieldTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Value get(const int32_t& f) { return Value::of(f); }
  static bool set(int32_t& f, const Value& v, std::string& e) { return value_to_int(v, f, e); }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Value get(const float& f) { return Value::of(f); }
  static bool set(float& f, const Value& v, std::string& e) { return value_to_float(v, f, e); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Value get(const std::string& f) { return Value::of(f); }
  static bool set(std::string& f, const Value& v, std::string& e) { return value_to_string(v, f, e); }
};
template <int N, FieldKind K>
struct VecTraits {
  static constexpr FieldKind kind = K;
  template <class V>
  static Value get(const V& f) { return Value::of(f); }
  template <class V>
  static bool set(V& f, const Value& v, std::string& e) {
    glm::vec4 t;
    if (!value_to_vec(v, N, t, e)) return false;
    for (int i = 0; i < N; ++i) f[i] = t[i];
    return true;
  }
};
template <> struct FieldTraits<glm::vec2> : VecTraits<2, FieldKind::Vec2> {};
template <> struct FieldTraits<glm::vec3> : VecTraits<3, FieldKind::Vec3> {};
template <> struct FieldTraits<glm::vec4> : VecTraits<4, FieldKind::Vec4> {};

template <>
struct FieldTraits<Ref<GameObject>> {
  static constexpr FieldKind kind = FieldKind::Object;
  static Value get(const Ref<GameObject>& f) { return Value::of_object(f.get()); }
  static bool set(Ref<GameObject>& f, const Value& v, std::string& e) {
    GameObject* o = nullptr;
    if (!value_to_object(v, o, e)) return false;
    f = o;
    return true;
  }
};
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  static Value get(const Ref<T>& f) { return Value::of_object(f ? &f->object() : nullptr); }
  static bool set(Ref<T>& f, const Value& v, std::string& e) {
    GameObject* o = nullptr;
    if (!value_to_object(v, o, e)) return false;
    if (!o) { f = nullptr; return true; }
    T* c = o->get_component<T>();
    if (!c) { e = "object '" + o->name() + "' has no " + type_label(typeid(T)); return false; }
    f = c;
    return true;
  }
};
template <>
struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static Value get(const TemplateRef& f) { return f.empty() ? Value::null() : Value::of(f.name); }
  static bool set(TemplateRef& f, const Value& v, std::string& e) {
    if (v.kind == Value::Kind::Null) { f.name.clear(); return true; }
    return value_to_string(v, f.name, e);
  }
};
template <>
struct FieldTraits<std::vector<Binding>> {
  static constexpr FieldKind kind = FieldKind::Bindings;
  static Value get(const std::vector<Binding>& f) { return bindings_to_value(f); }
  static bool set(std::vector<Binding>& f, const Value& v, std::string& e) { return value_to_bindings(v, f, e); }
};
template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr FieldKind element = FieldTraits<E>::kind;
  static Value get(const std::vector<E>& f) {
    std::vector<Value> l;
    for (const auto& x : f) l.push_back(FieldTraits<E>::get(x));
    return Value::of_list(std::move(l));
  }
  static bool set(std::vector<E>& f, const Value& v, std::string& e) {
    if (v.kind == Value::Kind::Null) { f.clear(); return true; }
    if (v.kind != Value::Kind::List) { e = "expected a list"; return false; }
    std::vector<E> out(v.list.size());
    for (size_t i = 0; i < v.list.size(); ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        bool b = false;
        if (!FieldTraits<bool>::set(b, v.list[i], e)) return false;
        out[i] = b;
      } else {
        if (!FieldTraits<E>::set(out[i], v.list[i], e)) return false;
      }
    }
    f = std::move(out);
    return true;
  }
};

template <class A>
struct ArgTraits;
// Arguments are checked where they enter (arg_fits); these conversions still never overflow.
template <> struct ArgTraits<int32_t> { static constexpr ArgKind kind = ArgKind::Int; static int32_t from(const Value& v) { return arg_as_int(v); } };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; static float from(const Value& v) { return arg_as_float(v); } };
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; static bool from(const Value& v) { return v.kind == Value::Kind::Bool ? v.b : (v.is_number() && v.as_double() != 0); } };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::String; static std::string from(const Value& v) { return v.kind == Value::Kind::String ? v.s : to_string(v); } };

}  // namespace detail

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}

  // Scene data a designer tunes.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  TypeBuilder& tuned(const char* name, F B::*member) { return field(name, member); }
  // A reference set in the scene; a required one missing at load disables the component.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  TypeBuilder& wired(const char* name, F B::*member, Need need = Need::Required) {
    field(name, member);
    t_.fields.back().role = FieldRole::Wired;
    t_.fields.back().need = need;
    return *this;
  }
  // Run-time state: the console reads and sets it, scene files can't.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  TypeBuilder& state(const char* name, F B::*member) {
    field(name, member);
    t_.fields.back().role = FieldRole::State;
    return *this;
  }

  // A field without a stated role counts as tuned. Members of a base class are fine.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  TypeBuilder& field(const char* name, F B::*member) {
    using Tr = detail::FieldTraits<F>;
    FieldInfo fi;
    fi.name = name;
    fi.kind = Tr::kind;
    if constexpr (Tr::kind == FieldKind::List) fi.element = Tr::element;
    fi.get = [member](const Component& c) { return Tr::get(static_cast<const C&>(c).*member); };
    fi.set = [member](Component& c, const Value& v, std::string& e) { return Tr::set(static_cast<C&>(c).*member, v, e); };
    t_.fields.push_back(std::move(fi));
    return *this;
  }
  // Read-only observable state, e.g. a property computed by a method.
  template <class R>
  TypeBuilder& property(const char* name, R (C::*getter)() const) {
    using Tr = detail::FieldTraits<std::decay_t<R>>;
    FieldInfo fi;
    fi.name = name;
    fi.kind = Tr::kind;
    fi.read_only = true;
    fi.get = [getter](const Component& c) { return Tr::get((static_cast<const C&>(c).*getter)()); };
    t_.fields.push_back(std::move(fi));
    return *this;
  }
  // A property that reads through a getter and writes through a setter.
  template <class R, class A>
  TypeBuilder& property(const char* name, R (C::*getter)() const, void (C::*setter)(A)) {
    using V = std::decay_t<R>;
    using Tr = detail::FieldTraits<V>;
    property(name, getter);
    FieldInfo& fi = t_.fields.back();
    fi.read_only = false;
    fi.set = [setter](Component& c, const Value& v, std::string& e) {
      V tmp{};
      if (!Tr::set(tmp, v, e)) return false;
      (static_cast<C&>(c).*setter)(tmp);
      return true;
    };
    return *this;
  }
  TypeBuilder& operation(const char* name, void (C::*fn)()) {
    t_.operations.push_back({name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  // Any callable taking the component, for operations that return something or wrap others.
  template <class F>
    requires std::is_invocable_v<F, C&>
  TypeBuilder& operation(const char* name, F fn) {
    t_.operations.push_back({name, ArgKind::None, [fn](Component& c, const Value&) { fn(static_cast<C&>(c)); }});
    return *this;
  }
  template <class A>
  TypeBuilder& operation(const char* name, void (C::*fn)(A)) {
    using Arg = std::decay_t<A>;
    t_.operations.push_back({name, detail::ArgTraits<Arg>::kind, [fn](Component& c, const Value& v) {
                               (static_cast<C&>(c).*fn)(detail::ArgTraits<Arg>::from(v));
                             }});
    return *this;
  }

 private:
  ComponentType& t_;
};

class TypeRegistry {
 public:
  TypeRegistry() = default;
  // The index points into this registry's own entries.
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;
  template <class C>
  TypeBuilder<C> add(const std::string& name) {
    ++generation_;
    auto& t = types_[name];
    index_[name] = &t;
    t.name = name;
    t.create = [] { return std::make_unique<C>(); };
    t.kinds = kind_caches_.emplace_back(std::make_unique<KindCache>()).get();
    // Naming a member the type does not declare finds Component's, whose pointer type says so.
    t.has_update = !std::is_same_v<decltype(&C::update), void (Component::*)()>;
    t.has_late_update = !std::is_same_v<decltype(&C::late_update), void (Component::*)()>;
    return TypeBuilder<C>(t);
  }
  // The component binds itself: `static void bind(TypeBuilder<C>&)` in its own .cpp.
  template <class C>
  void bind(const std::string& name) {
    TypeBuilder<C> b = add<C>(name);
    C::bind(b);
  }
  const ComponentType* find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  const std::map<std::string, ComponentType>& all() const { return types_; }
  // Changes whenever a type is added or bound again: what holds on to a type's fields (a
  // template's plan) knows to look them up afresh.
  uint64_t generation() const { return generation_; }

 private:
  uint64_t generation_ = 0;
  std::map<std::string, ComponentType> types_;
  // Every component a wave builds looks its type up by name: hashed, not a walk of the tree.
  std::unordered_map<std::string, const ComponentType*> index_;
  std::vector<std::unique_ptr<KindCache>> kind_caches_;  // live components of a replaced type still use theirs
};

}  // namespace ef
