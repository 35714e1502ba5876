#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/core/object_path.h"
#include "platform/core/scene_loader.h"
#include "platform/core/template_library.h"
#include "platform/prefs/prefs_store.h"

namespace ef {

namespace {
constexpr size_t kPendingRoom = 64;
constexpr size_t kDoomedRoom = 256;
// Objects and components share the scheduler; keep their owner keys apart.
Handle object_owner_key(Handle h) { return {h.index | 0x80000000u, h.generation}; }

// A moved list that grew past its usual room (a wave's burst) goes back to that room once it
// holds no more, keeping what it holds.
void shrink_to_room(std::vector<Ref<GameObject>>& list, size_t room) {
  if (list.capacity() <= room || list.size() > room) return;
  std::vector<Ref<GameObject>> fresh;
  fresh.reserve(room);
  fresh.assign(list.begin(), list.end());
  list.swap(fresh);
}
}  // namespace

Engine::Engine(EngineConfig config, PrefsStore& prefs)
    : config_(std::move(config)),
      prefs_(prefs),
      rng_(static_cast<std::mt19937::result_type>(config_.seed)),
      templates_(std::make_unique<TemplateLibrary>(config_.assets_dir / "templates")),
      scenes_(std::make_unique<SceneManager>(*this)) {
  destroy_scratch_.reserve(kDoomedRoom);
  to_free_.reserve(kDoomedRoom);
  pending_destroy_.reserve(kPendingRoom);  // a first destroy in a steady frame (a one-shot trigger) allocates nothing
}

Engine::~Engine() {
  // Components may reach other objects from on_destroy; free everything in one sweep.
  for (auto* c : components_) c->destroyed_ = true;
  objects_.clear();
}

void Engine::missing_service(const std::type_info& pointer_type) {
  std::string name = type_label(pointer_type);
  if (!name.empty() && name.back() == '*') name.pop_back();
  std::fprintf(stderr, "fatal: no %s service; start the game through the runtime\n", name.c_str());
  std::fflush(stderr);
  std::abort();
}

void Engine::remove_system(EngineSystem* s) { std::erase(systems_, s); }

GameObject* Engine::create_detached(const std::string& name) {
  auto obj = std::make_unique<GameObject>(*this, name);
  obj->handle_table = &object_handles_;
  obj->handle = object_handles_.add(obj.get());
  GameObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  return raw;
}

Component* Engine::add_component_detached(GameObject& obj, const std::string& type_name, std::string* error) {
  const ComponentType* t = registry_.find(type_name);
  if (!t) {
    if (error) *error = "unknown component type '" + type_name + "'";
    return nullptr;
  }
  auto c = t->create();
  c->object_ = &obj;
  c->engine_ = this;
  c->type_name_ = type_name;
  c->kinds_ = t->kinds;
  c->has_update_ = t->has_update;
  c->has_late_update_ = t->has_late_update;
  c->handle_table = &component_handles_;
  c->handle = component_handles_.add(static_cast<Component*>(c.get()));
  Component* raw = c.get();
  obj.components_.push_back(std::move(c));
  return raw;
}

GameObject* Engine::create_object(const std::string& name, GameObject* parent) {
  GameObject* obj = create_detached(name);
  if (parent) obj->set_parent(parent, false);
  register_tree(*obj, parent ? parent->scene_id_ : scenes_->active_scene_id());
  if (!parent) roots_.push_back(obj);
  return obj;
}

Component* Engine::add_component(GameObject& obj, const std::string& type_name, std::string* error) {
  Component* c = add_component_detached(obj, type_name, error);
  if (!c || !obj.attached_) return c;
  track(c);
  if (obj.active_in_hierarchy()) {
    c->created_ = true;
    c->on_create();
    if (c->enabled_ && !c->destroyed_) enable_component(*c);
  }
  return c;
}

void Engine::enable_component(Component& c) {
  c.live_enabled_ = true;
  if (!c.started_ && !c.start_queued_ && c.tracked_) {
    c.start_queued_ = true;
    pending_starts_.push_back(&c);
  }
  c.on_enable();
}

std::vector<Ref<GameObject>> Engine::take_moved() {
  std::vector<Ref<GameObject>> out;
  take_moved(out);
  return out;
}

void Engine::take_moved(std::vector<Ref<GameObject>>& out) {
  out.clear();
  if (track_moves_ && out.capacity() < kMovedRoom) out.reserve(kMovedRoom);
  // The changed tops and their parts lie scattered: the tops a few places ahead are fetched
  // while this one's subtree is walked.
  constexpr size_t kAhead = 4;
  const size_t n = moved_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (const GameObject* ahead = moved_[i + kAhead].get()) ahead->prefetch_walk();
    if (GameObject* o = moved_[i].get()) take_subtree(*o, out);
  }
  moved_.clear();
  if (shrink_taken_) shrink_to_room(out, kMovedRoom);
  shrink_taken_ = false;
  if (++moved_epoch_ == 0) {
    // Wrapped (after billions of takes): an old mark could now read as current, so clear them all.
    for (auto& o : objects_) o->listed_epoch_ = o->taken_epoch_ = 0;
    moved_epoch_ = 1;
  }
}

void Engine::take_subtree(GameObject& obj, std::vector<Ref<GameObject>>& out) {
  // Reached already in this take, and its subtree with it.
  if (obj.taken_epoch_ == moved_epoch_) return;
  obj.taken_epoch_ = moved_epoch_;
  if (obj.moves_watched_) out.push_back(&obj);
  const uint64_t bits = obj.watched_kids_;
  if (bits == 0) return;
  const size_t n = obj.children_.size();
  // The watched children are all asked for first, so their misses overlap.
  for (size_t i = 0; i < n && i < 63; ++i)
    if (bits >> i & 1) obj.children_[i]->prefetch_walk();
  for (size_t i = 0; i < n; ++i) {
    // A child without a watched object below is not touched at all; from 63 on, each is asked.
    if (i < 63 ? !(bits >> i & 1) : !(bits >> 63 & 1) || !obj.children_[i]->holds_watched()) continue;
    take_subtree(*obj.children_[i], out);
  }
}

void Engine::track(Component* c) {
  c->serial_ = next_serial_++;
  c->tracked_ = true;
  components_.push_back(c);
  if (c->has_update_) updaters_.push_back(c);
  if (c->has_late_update_) late_updaters_.push_back(c);
  std::type_index type(typeid(*c));
  auto it = list_of_type_.find(type);
  TypeList* list;
  if (it == list_of_type_.end()) {
    type_lists_.push_back(std::make_unique<TypeList>(TypeList{type, {}}));
    list = type_lists_.back().get();
    list_of_type_[type] = list;
    for (auto& [key, q] : queries_)
      if (q.is_a(c)) q.lists.push_back(list);
  } else {
    list = it->second;
    if (list->items.empty())
      for (auto& [key, q] : queries_)
        if (auto u = std::find(q.untested.begin(), q.untested.end(), list); u != q.untested.end()) {
          q.untested.erase(u);
          if (q.is_a(c)) q.lists.push_back(list);
        }
  }
  list->items.push_back(c);
}

void Engine::untrack(Component* c) {
  // Every list drops untracked ones in one sweep (drop_untracked), not one search each; until
  // then they are skipped as destroyed.
  c->tracked_ = false;
}

void Engine::register_tree(GameObject& obj, uint32_t scene_id) {
  obj.attached_ = true;
  obj.scene_id_ = scene_id;
  for (auto& c : obj.components_) track(c.get());
  for (auto* ch : obj.children_) register_tree(*ch, scene_id);
}

void Engine::create_and_enable(GameObject& obj) {
  if (!obj.active_) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c->destroyed_) continue;
    if (!c->created_) {
      c->created_ = true;
      c->on_create();
    }
    if (c->enabled_ && !c->live_enabled_ && !c->destroyed_ && obj.active_in_hierarchy()) enable_component(*c);
  }
  // Handles first, as handlers may add or destroy children; most objects fit on the stack, so
  // showing a pooled object allocates nothing.
  constexpr size_t kInline = 16;
  const size_t n = obj.children_.size();
  Ref<GameObject> inline_kids[kInline];
  std::vector<Ref<GameObject>> more;
  Ref<GameObject>* kids = inline_kids;
  if (n > kInline) {
    more.assign(obj.children_.begin(), obj.children_.end());
    kids = more.data();
  } else {
    for (size_t i = 0; i < n; ++i) kids[i] = obj.children_[i];
  }
  for (size_t i = 0; i < n; ++i)
    if (GameObject* ch = kids[i].get()) create_and_enable(*ch);
}

void Engine::attach(const std::vector<GameObject*>& roots, uint32_t scene_id) {
  for (auto* r : roots) {
    register_tree(*r, scene_id);
    roots_.push_back(r);
  }
  for (auto* r : roots) on_hierarchy_changed(*r);
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* o = r.get(); o && o->active_in_hierarchy()) create_and_enable(*o);
}

void Engine::collect_subtree(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (auto* c : obj->children_) collect_subtree(c, out);
}

void Engine::free_objects(const std::vector<GameObject*>& all) {
  // A mark, not a scan of `all` per object: a refused scene of thousands of objects is freed
  // here, and the scan made that quadratic.
  for (auto* o : all) o->doomed_ = true;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->doomed_; });
}

void Engine::discard_detached(GameObject* root) {
  std::vector<GameObject*> all;
  collect_subtree(root, all);
  for (auto* o : all) {
    for (auto& c : o->components_) component_handles_.remove(c->handle);
    object_handles_.remove(o->handle);
  }
  free_objects(all);
}

void Engine::destroy(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0.0f) {
    // Delayed destroys count scaled time, like sequences.
    Ref<GameObject> ref(obj);
    scheduler_.invoke_after(object_owner_key(obj->handle), delay, [this, ref] {
      if (GameObject* o = ref.get()) destroy(o, 0.0f);
    }, time_.frame);
    return;
  }
  if (obj->destroy_pending_) return;
  obj->destroy_pending_ = true;
  pending_destroy_.push_back(obj);
}

void Engine::destroy_component(Component* c) {
  if (!c || c->destroyed_) return;
  if (c->live_enabled_) {
    c->live_enabled_ = false;
    c->on_disable();
  }
  c->destroyed_ = true;
  c->on_destroy();
  scheduler_.stop_owner(c->handle);
  component_handles_.remove(c->handle);
  // The object keeps the storage until it goes; lists skip destroyed components.
}

void Engine::destroy_now(GameObject* obj) {
  destroy_tree(obj);
  if (destroy_depth_ == 0 && !batching_destroys_) finish_destroys();
}

void Engine::destroy_tree(GameObject* obj) {
  // The kept list makes a steady frame's despawn allocation-free; a destroy reached from a
  // handler below (none do today) gets a list of its own.
  std::vector<GameObject*> nested;
  std::vector<GameObject*>& all = destroy_depth_ == 0 ? destroy_scratch_ : nested;
  ++destroy_depth_;
  all.clear();
  collect_subtree(obj, all);
  for (auto* o : all) o->dying_ = true;
  for (auto* o : all)
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      if (c->live_enabled_) {
        c->live_enabled_ = false;
        c->on_disable();
      }
    }
  for (auto* o : all)
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      c->on_destroy();
      scheduler_.stop_owner(c->handle);
    }
  scheduler_.stop_owner(object_owner_key(obj->handle));
  obj->detach_from_parent();
  std::erase(roots_, obj);
  for (auto* o : all) {
    for (auto& c : o->components_) {
      component_handles_.remove(c->handle);
      untrack(c.get());
    }
    object_handles_.remove(o->handle);
    o->attached_ = false;  // out of the world until freed: no tag search finds it
    if (o->destroy_pending_) std::erase(pending_destroy_, o);
  }
  to_free_.insert(to_free_.end(), all.begin(), all.end());
  all.clear();
  --destroy_depth_;
}

void Engine::finish_destroys() {
  if (to_free_.empty()) return;
  drop_untracked();
  free_objects(to_free_);
  to_free_.clear();
}

void Engine::flush_destroys() {
  if (pending_destroy_.empty()) return;
  // Several destroys in one frame (a blast killing a group, a cleared wave) share one sweep of
  // the engine's lists.
  const bool outer = !batching_destroys_;
  batching_destroys_ = true;
  while (!pending_destroy_.empty()) {
    GameObject* o = pending_destroy_.front();
    // A destroyed parent takes its children with it.
    GameObject* top = o;
    for (GameObject* p = o->parent_; p; p = p->parent_)
      if (p->destroy_pending_) top = p;
    if (top != o) {
      std::erase(pending_destroy_, o);
      if (std::find(pending_destroy_.begin(), pending_destroy_.end(), top) == pending_destroy_.end())
        pending_destroy_.push_back(top);
      continue;
    }
    destroy_now(o);
  }
  if (!outer) return;
  batching_destroys_ = false;
  finish_destroys();
}

void Engine::unload_scene_objects() {
  for (auto* s : systems_) s->scene_unloading();
  // Refs, as a handler may re-parent one doomed root under another that goes first.
  std::vector<Ref<GameObject>> doomed;
  for (auto* r : roots_)
    if (!r->persistent_) doomed.emplace_back(r);
  for (auto& r : doomed)
    if (GameObject* o = r.get()) destroy_now(o);
  // Disable and destroy handlers may ask for destroys of objects that outlive the unload
  // (a persistent one, say): carry them out, or the object would be stuck marked pending.
  flush_destroys();
}

void Engine::dont_destroy_on_load(GameObject* obj) {
  if (!obj) return;
  obj->root().persistent_ = true;
}

GameObject* Engine::instantiate(const TemplateRef& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent) {
  return instantiate(tmpl.name, position, rotation, parent);
}

GameObject* Engine::instantiate(const std::string& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent) {
  std::string error;
  SceneLoader loader(*this);
  GameObject* root = loader.build_template(tmpl, error);
  if (!root) {
    log_.write("cannot spawn '" + tmpl + "': " + error);
    return nullptr;
  }
  if (parent) root->set_parent(parent, false);
  root->set_position(position);
  root->set_rotation(rotation);
  register_tree(*root, parent ? parent->scene_id_ : scenes_->active_scene_id());
  if (!parent) roots_.push_back(root);
  on_hierarchy_changed(*root);
  if (root->active_in_hierarchy()) create_and_enable(*root);
  return root;
}

GameObject* Engine::find_with_tag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->attached_ && !o->destroy_pending_ && o->tag_ == tag && o->active_in_hierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->attached_ && !o->destroy_pending_ && o->tag_ == tag && o->active_in_hierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Engine::find(const std::string& path) const {
  PathScope scope;
  scope.roots = {&roots_};
  scope.find_tag = [this](const std::string& tag) { return find_with_tag(tag); };
  return resolve_object_path(scope, path);
}

void Engine::disable_tree(GameObject& obj) {
  for (auto& c : obj.components_) {
    if (c->destroyed_) continue;
    if (c->live_enabled_) {
      c->live_enabled_ = false;
      c->on_disable();
    }
    // A hidden object's sequences stop, as they would when it is destroyed.
    scheduler_.stop_owner(c->handle);
  }
  for (auto* ch : obj.children_) disable_tree(*ch);
}

void Engine::enable_tree(GameObject& obj) {
  if (!obj.active_) return;
  create_and_enable(obj);
}

void Engine::on_active_changed(GameObject& obj, bool was_active_in_hierarchy) {
  bool now = obj.active_in_hierarchy();
  if (now == was_active_in_hierarchy) return;
  if (now) enable_tree(obj);
  else disable_tree(obj);
  on_hierarchy_changed(obj);
}

void Engine::on_component_enabled_changed(Component& c) {
  if (!c.object_->attached_ || c.destroyed_) return;
  if (c.enabled_ && !c.live_enabled_ && c.object_->active_in_hierarchy()) {
    if (!c.created_) {
      c.created_ = true;
      c.on_create();
    }
    enable_component(c);
  } else if (!c.enabled_ && c.live_enabled_) {
    c.live_enabled_ = false;
    c.on_disable();
  }
}

void Engine::on_hierarchy_changed(GameObject& obj) {
  for (auto* s : systems_) s->hierarchy_changed(obj);
}

void Engine::on_layer_changed(GameObject& obj) {
  for (auto* s : systems_) s->layer_changed(obj);
}

void Engine::on_parent_changed(GameObject& obj, bool was_root) {
  if (!obj.attached_) return;
  bool is_root = obj.parent_ == nullptr;
  if (was_root && !is_root) std::erase(roots_, &obj);
  if (!was_root && is_root) roots_.push_back(&obj);
}

void Engine::start_sequence(Component& owner, Sequence seq) {
  if (owner.destroyed_) return;
  scheduler_.start(owner.handle, std::move(seq), time_.frame);
}

void Engine::stop_sequences(Component& owner) { scheduler_.stop_owner(owner.handle); }

void Engine::invoke_after(Component& owner, float seconds, std::function<void()> fn) {
  if (owner.destroyed_) return;
  scheduler_.invoke_after(owner.handle, seconds, std::move(fn), time_.frame);
}

void Engine::flush_prefs() {
  if (!prefs_.dirty() || time_.unscaled_time < prefs_retry_at_) return;
  if (prefs_.flush()) {
    prefs_retry_delay_ = 0.0;
    prefs_retry_at_ = 0.0;
    return;
  }
  // A full or read-only disk: keep the values in memory and try again later, not every frame.
  prefs_retry_delay_ = prefs_retry_delay_ == 0.0 ? 1.0 : std::min(prefs_retry_delay_ * 2.0, 60.0);
  prefs_retry_at_ = time_.unscaled_time + prefs_retry_delay_;
}

void Engine::trim() {
  trim_requested_ = false;
  objects_.shrink_to_fit();
  roots_.shrink_to_fit();
  components_.shrink_to_fit();
  updaters_.shrink_to_fit();
  late_updaters_.shrink_to_fit();
  pending_starts_.shrink_to_fit();
  for (auto& list : type_lists_) list->items.shrink_to_fit();
  if (to_free_.capacity() > kDoomedRoom) {
    to_free_ = {};
    to_free_.reserve(kDoomedRoom);
  }
  if (pending_destroy_.empty() && pending_destroy_.capacity() > kPendingRoom) {
    pending_destroy_ = {};
    pending_destroy_.reserve(kPendingRoom);
  }
  std::erase_if(moved_, [](const Ref<GameObject>& r) { return !r; });
  shrink_to_room(moved_, kMovedRoom);
  shrink_taken_ = true;
  object_handles_.trim();
  component_handles_.trim();
  scheduler_.trim();
  poses_.trim();
  for (auto* s : systems_) s->trim();
}

void Engine::drop_untracked() {
  auto gone = [](const Component* c) { return !c->tracked_; };
  for (auto& list : type_lists_) std::erase_if(list->items, gone);
  std::erase_if(components_, gone);
  std::erase_if(updaters_, gone);
  std::erase_if(late_updaters_, gone);
  std::erase_if(pending_starts_, gone);
}

void Engine::run_pending_starts() {
  if (pending_starts_.empty()) return;
  // In joining order, as if every component were tried in turn; ones enabled by a start join the end.
  auto by_serial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
  if (!std::is_sorted(pending_starts_.begin(), pending_starts_.end(), by_serial))
    std::sort(pending_starts_.begin(), pending_starts_.end(), by_serial);
  for (size_t i = 0; i < pending_starts_.size(); ++i) {
    Component* c = pending_starts_[i];
    if (c->started_ || !runs(*c)) continue;
    c->started_ = true;
    c->start();
  }
  // What did not start (hidden or disabled again) is queued anew when next enabled.
  std::erase_if(pending_starts_, [](Component* c) {
    const bool drop = c->started_ || !runs(*c);
    if (drop) c->start_queued_ = false;
    return drop;
  });
}

void Engine::frame(float unscaled_dt) {
  assert(!in_frame_ && "Engine::frame is not re-entrant");
  in_frame_ = true;
  ++time_.frame;
  time_.unscaled_delta = unscaled_dt;
  time_.delta = unscaled_dt * time_.time_scale;
  time_.unscaled_time += unscaled_dt;
  time_.time += time_.delta;

  // 1. input
  input_.begin_frame();
  for (auto* s : systems_) s->input_ready();

  // 2. physics in fixed steps of scaled time; systems dispatch their buffered events.
  physics_accumulator_ += time_.delta;
  int steps = 0;
  while (physics_accumulator_ + 1e-6f >= time_.fixed_delta && steps < 8) {
    physics_accumulator_ -= time_.fixed_delta;
    for (auto* s : systems_) s->fixed_step(time_.fixed_delta);
    ++steps;
  }
  if (steps == 8) physics_accumulator_ = 0.0f;  // too far behind: drop time rather than spiral
  if (physics_accumulator_ < 0.0f) physics_accumulator_ = 0.0f;

  // 3. start, then update
  run_pending_starts();
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    if (c->started_ && runs(*c)) c->update();
  }

  // 4. sequences and delayed calls
  scheduler_.step(time_.delta, time_.frame);

  // 5. late update
  for (size_t i = 0; i < late_updaters_.size(); ++i) {
    Component* c = late_updaters_[i];
    if (c->started_ && runs(*c)) c->late_update();
  }
  for (auto* s : systems_) s->late_frame();

  // 6. end of frame
  flush_destroys();
  if (trim_requested_) trim();
  scenes_->process_pending();
  flush_prefs();
  in_frame_ = false;
}

}  // namespace ef
