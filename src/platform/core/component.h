#pragma once
// Base of every behaviour attached to a scene object.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace ef {

class Engine;
class GameObject;
// Each component type binds its fields and operations in its own .cpp: `static void bind(TypeBuilder<T>&)`.
template <class C>
class TypeBuilder;
struct CollisionInfo;
struct TriggerInfo;
struct ControllerHitInfo;

// One address per type, to key caches by type without RTTI.
template <class T>
struct TypeKey {
  static constexpr char key = 0;
};

// Per concrete component type: which types asked about so far it is (or derives from). A failed
// dynamic_cast compares type names, which lookups by type on every frame can't afford.
class KindCache {
 public:
  // Room for the kinds a type is usually asked about, so a first question in play (the ground
  // under a new step, a new target) does not allocate.
  KindCache() { known_.reserve(16); }

  template <class T>
  bool is(const Component* sample) const;

 private:
  struct Known {
    const void* type;
    bool yes;
  };
  mutable std::vector<Known> known_;
};

class Component : public HandleOwner {
 public:
  virtual ~Component() = default;

  // Callbacks, in the order the engine may call them.
  virtual void on_create() {}   // once, when its object is first active
  virtual void on_enable() {}
  virtual void start() {}       // once, before its first update
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_collision_enter(const CollisionInfo&) {}
  virtual void on_trigger_enter(const TriggerInfo&) {}
  virtual void on_trigger_stay(const TriggerInfo&) {}
  virtual void on_controller_hit(const ControllerHitInfo&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  GameObject& object() const { return *object_; }
  Engine& engine() const { return *engine_; }
  const std::string& type_name() const { return type_name_; }
  const KindCache* kinds() const { return kinds_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and its object shown in the hierarchy.
  bool is_active_and_enabled() const;

  // Set by the scene loader when a required reference is missing: the component stays
  // disabled and calls by name (controls, console) are refused rather than crash on it.
  bool missing_references() const { return missing_references_; }
  void note_missing_references() {
    missing_references_ = true;
    set_enabled(false);
  }

  // Timed sequences belong to this component and die with it.
  void start_sequence(Sequence seq);
  void stop_all_sequences();
  // Where this component's sequence frames are kept between runs (none before it joins an engine).
  FrameCache* sequence_frames() const;
  // A call after `seconds` of scaled time, cancelled with the component.
  void invoke_after(float seconds, std::function<void()> fn);

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  std::string type_name_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_enabled_ = false;  // on_enable has run without a matching on_disable
  bool destroyed_ = false;
  bool missing_references_ = false;
  const KindCache* kinds_ = nullptr;  // its type's, from the registry
  bool has_update_ = true;       // its type has its own update
  bool has_late_update_ = true;  // ... and late update
  bool tracked_ = false;         // in the engine's lists
  bool start_queued_ = false;    // in the engine's list of starts to try
  uint64_t serial_ = 0;  // order of joining the world
};

template <class T>
bool KindCache::is(const Component* sample) const {
  const void* type = &TypeKey<T>::key;
  for (const Known& k : known_)
    if (k.type == type) return k.yes;
  const bool yes = dynamic_cast<const T*>(sample) != nullptr;
  known_.push_back({type, yes});
  return yes;
}

// dynamic_cast<T*>(c) for a component, answered from its type's cache after the first time.
template <class T>
T* component_cast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    if (!c) return nullptr;
    if (!c->kinds()) return dynamic_cast<T*>(c);
    return c->kinds()->template is<T>(c) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace ef
