#pragma once
// Owns the live world and runs the frame in a fixed order:
//   input, fixed physics steps and their events, start + update, sequences and delayed calls,
//   late update, end of frame (destroys, scene load, prefs flush).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/game_time.h"
#include "platform/core/handle.h"
#include "platform/core/physics_types.h"
#include "platform/core/log.h"
#include "platform/core/pose_history.h"
#include "platform/core/run_state.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/sequence.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_state.h"

namespace ef {

class PrefsStore;
class TemplateLibrary;

struct EngineConfig {
  std::filesystem::path assets_dir;
  bool headless = true;
  uint64_t seed = 1;
};

class Engine {
 public:
  Engine(EngineConfig config, PrefsStore& prefs);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  TypeRegistry& registry() { return registry_; }
  Log& log() { return log_; }
  PrefsStore& prefs() { return prefs_; }
  GameTime& time() { return time_; }
  const GameTime& time() const { return time_; }
  InputState& input() { return input_; }
  SceneManager& scenes() { return *scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  std::mt19937& rng() { return rng_; }
  TemplateLibrary& templates() { return *templates_; }

  float time_scale() const { return time_.time_scale; }
  void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
  // Platform services (services.h): provided by the runtime, reached by type.
  template <class S>
  void provide(S* impl) {
    services_[&ServiceKey<S>::key] = impl;
  }
  template <class S>
  S* find_service() const {
    auto it = services_.find(&ServiceKey<S>::key);
    return it == services_.end() ? nullptr : static_cast<S*>(it->second);
  }
  // A service the caller can't do without: a missing one is a broken setup and stops with a message.
  template <class S>
  S& service() const {
    S* s = find_service<S>();
    if (!s) missing_service(typeid(S*));
    return *s;
  }

  // Counts transform changes anywhere, so systems can tell cheaply whether anything moved.
  uint64_t transform_changes() const { return transform_changes_; }
  // Returns the new count, which stamps the changed object.
  uint64_t note_transform_change() { return ++transform_changes_; }
  // Watched objects whose world pose may have changed since the physics layer last took them,
  // each once: moved themselves or below a moved object. Kept only while a system asks for
  // them, so nothing piles up without one.
  //
  // A change lists only the changed object, and none below one listed already; the take walks
  // down from each listed one to the watched objects of its subtree (as it is at the take), in
  // the order they were reached: listed first, then depth first in child order.
  void note_moved(GameObject& obj) {
    if (!track_moves_ || obj.listed_epoch_ == moved_epoch_) return;
    for (const GameObject* o = obj.parent_; o; o = o->parent_)
      if (o->listed_epoch_ == moved_epoch_) return;
    obj.listed_epoch_ = moved_epoch_;
    moved_.push_back(&obj);
  }
  void set_track_moves(bool on) {
    track_moves_ = on;
    if (on && moved_.capacity() < kMovedRoom) moved_.reserve(kMovedRoom);
  }
  bool tracking_moves() const { return track_moves_; }
  // Objects carry the epoch they were listed in, so taking the list need not visit them.
  uint32_t moved_epoch() const { return moved_epoch_; }
  std::vector<Ref<GameObject>> take_moved();
  // The same into `out`, whose storage is reused: a steady frame allocates nothing.
  void take_moved(std::vector<Ref<GameObject>>& out);

  // Poses before and after the last fixed step, and how far this frame is into the next one
  // (0..1): what the picture is drawn between.
  PoseHistory& poses() { return poses_; }
  const PoseHistory& poses() const { return poses_; }
  float step_alpha() const { return time_.fixed_delta > 0 ? physics_accumulator_ / time_.fixed_delta : 0.0f; }

  // State that outlives scene loads for the rest of the run.
  RunState& run_state() { return run_state_; }

  void add_system(EngineSystem* s) { systems_.push_back(s); }
  void remove_system(EngineSystem* s);

  // Objects.
  GameObject* create_object(const std::string& name, GameObject* parent = nullptr);
  Component* add_component(GameObject& obj, const std::string& type_name, std::string* error = nullptr);
  template <class T>
  T* add_component(GameObject& obj, const std::string& type_name) {
    return dynamic_cast<T*>(add_component(obj, type_name));
  }
  // Deferred to the end of the frame (or after `delay` seconds of scaled time).
  void destroy(GameObject* obj, float delay = 0.0f);
  void destroy_component(Component* c);
  // Spawns a copy of a template; nullptr (with a log line) when it can't be built.
  GameObject* instantiate(const TemplateRef& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
  GameObject* instantiate(const std::string& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
  void dont_destroy_on_load(GameObject* obj);

  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* find_with_tag(const std::string& tag) const;
  std::vector<GameObject*> find_all_with_tag(const std::string& tag) const;
  GameObject* find(const std::string& path) const;  // "Root/Child", "#Tag/Child", "[n]", ".." (object_path.h)
  // Live components of type T (or derived from it), in the order they joined the world. Kept
  // in per-type lists, so the cost follows how many there are of T, not of everything.
  template <class T>
  T* find_component() const {
    T* best = nullptr;
    uint64_t best_serial = UINT64_MAX;
    for (const TypeList* list : lists_for<T>())
      for (Component* c : list->items)
        if (!c->destroyed_) {
          if (c->serial_ < best_serial) best = static_cast<T*>(c), best_serial = c->serial_;
          break;
        }
    return best;
  }
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    find_components(out);
    return out;
  }
  // The same into `out`, reusing its storage: for callers that look every frame.
  template <class T>
  void find_components(std::vector<T*>& out) const {
    out.clear();
    const auto& lists = lists_for<T>();
    for (const TypeList* list : lists)
      for (Component* c : list->items)
        if (!c->destroyed_) out.push_back(static_cast<T*>(c));
    if (lists.size() > 1)
      std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->serial_ < b->serial_; });
  }
  const HandleTable& object_handles() const { return object_handles_; }
  size_t object_count() const { return objects_.size(); }

  // At the end of this frame, once its destroys are done, every container sized for the
  // largest crowd so far shrinks to what is live, and the systems do the same (a cleared wave).
  // The next crowd grows them again; steady frames in between allocate as before.
  void request_trim() { trim_requested_ = true; }

  // One whole frame with the given real frame time.
  void frame(float unscaled_dt);
  // Runs `start` of every component that has not started yet.
  void run_pending_starts();
  uint64_t frame_index() const { return time_.frame; }

  // Attaches a staged hierarchy (built detached by the loader) to the live world.
  void attach(const std::vector<GameObject*>& roots, uint32_t scene_id);
  // Frees a staged, never attached hierarchy.
  void discard_detached(GameObject* root);
  GameObject* create_detached(const std::string& name);
  Component* add_component_detached(GameObject& obj, const std::string& type_name, std::string* error);

  // Called by the scene manager while loading.
  void unload_scene_objects();

  // Internal notifications from objects and components.
  void on_active_changed(GameObject& obj, bool was_active_in_hierarchy);
  void on_component_enabled_changed(Component& c);
  void on_hierarchy_changed(GameObject& obj);
  void on_layer_changed(GameObject& obj);
  void on_parent_changed(GameObject& obj, bool was_root);
  void start_sequence(Component& owner, Sequence seq);
  void stop_sequences(Component& owner);
  void invoke_after(Component& owner, float seconds, std::function<void()> fn);

  // Callbacks run for every live, enabled component; safe against destroys in handlers.
  template <class F>
  void for_each_component_of(GameObject& obj, F&& f) {
    // Handles first, so handlers may add or destroy components; most objects fit on the stack.
    constexpr size_t kInline = 16;
    Ref<Component> inline_list[kInline];
    std::vector<Ref<Component>> more;
    const size_t n = obj.components_.size();
    Ref<Component>* list = inline_list;
    if (n > kInline) {
      more.resize(n);
      list = more.data();
    }
    for (size_t i = 0; i < n; ++i) list[i] = obj.components_[i].get();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = list[i].get(); c && !c->destroyed_ && c->is_active_and_enabled()) f(*c);
  }

 private:
  void create_and_enable(GameObject& obj);
  void enable_component(Component& c);
  static bool runs(const Component& c) { return !c.destroyed_ && c.enabled_ && c.object_->active_in_hierarchy_; }
  void disable_tree(GameObject& obj);
  void enable_tree(GameObject& obj);
  void register_tree(GameObject& obj, uint32_t scene_id);
  void flush_destroys();
  void destroy_now(GameObject* obj);
  void collect_subtree(GameObject* obj, std::vector<GameObject*>& out);
  // Frees the objects of a collected subtree; their handles must be gone already.
  void free_objects(const std::vector<GameObject*>& all);
  void flush_prefs();
  void trim();

  EngineConfig config_;
  PrefsStore& prefs_;
  TypeRegistry registry_;
  Log log_;
  GameTime time_;
  InputState input_;
  Scheduler scheduler_;
  std::mt19937 rng_;
  HandleTable object_handles_;
  HandleTable component_handles_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every live object
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;                 // creation order = update order
  // The same order, only the types that have an update (late update) of their own.
  std::vector<Component*> updaters_;
  std::vector<Component*> late_updaters_;
  // Enabled since they last were tried and not started yet.
  std::vector<Component*> pending_starts_;

  // One list per concrete component type; a query for T caches which lists hold a T, so their
  // members are cast to T without a check.
  struct TypeList {
    std::type_index type;
    std::vector<Component*> items;
  };
  struct TypeQuery {
    std::function<bool(Component*)> is_a;
    std::vector<const TypeList*> lists;
    std::vector<const TypeList*> untested;  // empty when the query began: tested on their next member
  };
  template <class T>
  const std::vector<const TypeList*>& lists_for() const {
    auto [it, fresh] = queries_.try_emplace(&ServiceKey<T>::key);
    TypeQuery& q = it->second;
    if (fresh) {
      q.is_a = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
      for (const auto& l : type_lists_) {
        if (l->items.empty()) q.untested.push_back(l.get());
        else if (q.is_a(l->items.front())) q.lists.push_back(l.get());
      }
    }
    return q.lists;
  }
  void track(Component* c);
  void untrack(Component* c);
  void drop_untracked();
  void destroy_tree(GameObject* obj);
  void finish_destroys();
  std::vector<std::unique_ptr<TypeList>> type_lists_;
  std::unordered_map<std::type_index, TypeList*> list_of_type_;
  mutable std::unordered_map<const void*, TypeQuery> queries_;
  uint64_t next_serial_ = 1;
  std::vector<GameObject*> pending_destroy_;
  std::vector<GameObject*> destroy_scratch_;
  // Destroyed, out of every list and handle table, freed together: a wave of corpses cleared
  // at once sweeps the engine's lists once, not once per body.
  std::vector<GameObject*> to_free_;
  int destroy_depth_ = 0;
  bool batching_destroys_ = false;  // inside flush_destroys: objects freed when it ends
  std::vector<EngineSystem*> systems_;
  template <class S>
  struct ServiceKey {
    static constexpr char key = 0;
  };
  [[noreturn]] static void missing_service(const std::type_info& pointer_type);
  std::unordered_map<const void*, void*> services_;
  RunState run_state_;
  PoseHistory poses_;
  uint64_t transform_changes_ = 0;
  void take_subtree(GameObject& obj, std::vector<Ref<GameObject>>& out);
  std::vector<Ref<GameObject>> moved_;  // the tops of changed subtrees
  bool track_moves_ = false;
  bool shrink_taken_ = false;  // a trim asks the next take to shrink the list it fills
  uint32_t moved_epoch_ = 1;  // never 0, which no object is listed in
  static constexpr size_t kMovedRoom = 4096;  // moved objects a frame before the list grows
  float physics_accumulator_ = 0.0f;
  double prefs_retry_at_ = 0.0;     // unscaled time of the next flush try after a failure
  double prefs_retry_delay_ = 0.0;  // grows while the disk keeps refusing
  bool in_frame_ = false;
  bool trim_requested_ = false;
};

}  // namespace ef
