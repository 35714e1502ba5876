#pragma once
// A scene object: name, tag, layer, shown flag, a transform in a hierarchy, and components.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace ef {

class Engine;

// Right-handed, y up, forward is -z. Euler angles are degrees applied as yaw (y), then
// pitch (x), then roll (z): positive x looks up, positive y turns left.
glm::quat quat_from_euler_deg(glm::vec3 euler);
glm::vec3 euler_deg_from_quat(glm::quat q);

// Aligned so that what each kind of use reads shares as few cache lines as it can (see the members).
class alignas(64) GameObject : public HandleOwner {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void set_layer(int layer);

  // Shown flag of this object alone, and shown in the whole hierarchy.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  GameObject& root();
  size_t child_count() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* find_child(const std::string& name) const;
  // Re-parents; with keep_world the world pose stays as it was.
  void set_parent(GameObject* parent, bool keep_world = true);
  bool is_descendant_of(const GameObject& other) const;

  // Transform.
  glm::vec3 local_position() const { return local_position_; }
  glm::quat local_rotation() const { return local_rotation_; }
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_position(glm::vec3 p) { local_position_ = p; touch_transform(); }
  void set_local_rotation(glm::quat q) { local_rotation_ = glm::normalize(q); touch_transform(); }
  void set_local_scale(glm::vec3 s) { local_scale_ = s; touch_transform(); }
  glm::vec3 local_euler_angles() const { return euler_deg_from_quat(local_rotation_); }
  void set_local_euler_angles(glm::vec3 e) { set_local_rotation(quat_from_euler_deg(e)); }

  // World pose, kept until this object or an ancestor changes, and built only when read.
  glm::vec3 position() const { return glm::vec3(world().matrix[3]); }
  glm::quat rotation() const { return world().rotation; }
  glm::vec3 lossy_scale() const { return world().scale; }
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat q);
  glm::vec3 euler_angles() const { return euler_deg_from_quat(rotation()); }
  void set_euler_angles(glm::vec3 e) { set_rotation(quat_from_euler_deg(e)); }
  glm::mat4 local_matrix() const;
  glm::mat4 world_matrix() const { return world().matrix; }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Turns so that forward points at `target`.
  void look_at(glm::vec3 target, glm::vec3 world_up = {0, 1, 0});
  // Changes whenever this object's world pose may have changed (its own or an ancestor's
  // transform set, a new parent), so systems can tell when a pose was set by game code.
  uint64_t transform_version() const { return chain_version(); }
  // Asks for the line of the kept world pose ahead of a read of it (a crowd's limbs are posed
  // from scattered objects, one after another).
  void prefetch_pose() const { __builtin_prefetch(&world_.version); }
  // ... for the moved list's marks and watched bits, ahead of its walk ...
  void prefetch_walk() const {
    __builtin_prefetch(this, 1);
    __builtin_prefetch(&watched_kids_);
  }
  // ... and for the local pose and its change stamp, ahead of a write.
  void prefetch_local() const {
    __builtin_prefetch(&change_stamp_, 1);
    __builtin_prefetch(&local_rotation_, 1);
  }

  // Components.
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Calls f(T&) for each live component of type T, without building a list.
  template <class T, class F>
  void for_each_component(F&& f) const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroyed_) f(*t);
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_) {
      if (!include_inactive && !ch->active_) continue;
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  Component* get_component_by_type(const std::string& type_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return *engine_; }
  bool destroy_pending() const { return destroy_pending_; }
  // Its destroy (its own or an ancestor's) is under way: the disable and destroy handlers of
  // what goes with it run now.
  bool being_destroyed() const { return dying_; }
  bool persistent() const { return persistent_; }
  uint32_t scene_id() const { return scene_id_; }
  // Only watched objects enter the engine's moved list (the physics watches those carrying its
  // components): a moved figure's meshes are neither listed nor touched.
  bool moves_watched() const { return moves_watched_; }
  void watch_moves(bool on);

 private:
  friend class Engine;
  friend class PoseHistory;
  // Placed so that the matrix's last column (the position), the rotation, the scale and the
  // version share a cache line: the common read, a pose and its version, touches that one.
  struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    uint64_t version = 0;  // the newest change stamp of this object and its ancestors
  };
  // Pulled, not pushed: a change stamps only the changed object, and a kept pose is good while
  // no stamp along its parent chain is newer than the one it was built from. A write costs the
  // same however large the subtree below it, and a pose nobody reads is never built.
  uint64_t chain_version() const {
    uint64_t v = change_stamp_;
    for (const GameObject* o = parent_; o; o = o->parent_) v = std::max(v, o->change_stamp_);
    return v;
  }
  const WorldPose& world() const {
    if (chain_version() != world_.version) refresh_world();
    return world_;
  }
  void refresh_world() const;
  void touch_transform();
  void refresh_active_in_hierarchy();
  void detach_from_parent();
  // Watched objects in this subtree, itself included (its own flag or a child's bit).
  bool holds_watched() const { return moves_watched_ || watched_kids_ != 0; }
  // Child i's subtree now holds a watched object, or no longer does.
  void kid_changed(size_t i, bool holds);
  // Child i (which held a watched object, or not) left.
  void kid_removed(size_t i, bool held);
  void watched_changed_below();
  static constexpr size_t kTailBit = 63;

  // Line 0 (with the handle before it): the parent chain walk and the moved list's marks.
  GameObject* parent_ = nullptr;
  uint64_t change_stamp_ = 0;  // engine-wide count at this object's last own change
  std::vector<GameObject*> children_;
  // In the engine's list of changed subtree roots while this equals its epoch (a take starts a new one).
  uint32_t listed_epoch_ = 0;
  uint32_t taken_epoch_ = 0;  // ... and reached, with its subtree, by the take of this epoch
  // Line 1: the local pose, and what a write and the moved list's walk ask.
  // Bit i: child i's subtree holds a watched object; bit 63: one of the children from 63 on does
  // (watched_tail_ counts them). The moved list's walk skips the rest without touching them.
  uint64_t watched_kids_ = 0;
  bool moves_watched_ = false;
  bool attached_ = false;  // part of the live world (a staged load is not yet)
  bool active_ = true;
  bool active_in_hierarchy_ = true;  // kept as this object and its ancestors are shown and hidden
  mutable uint32_t pose_slot_ = 0;  // 1 + its entry in the engine's pose history; 0: none yet
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1, 0, 0, 0};
  glm::vec3 local_scale_{1.0f};
  Engine* engine_;  // a write asks it for a stamp
  // Line 2: these 16 bytes, then the world matrix's first three columns; line 3: the rest of
  // the pose (its position, rotation, scale and version).
  int layer_ = 0;
  uint32_t scene_id_ = 0;
  bool destroy_pending_ = false;
  bool doomed_ = false;  // set by the engine just before it frees the object
  bool dying_ = false;
  bool persistent_ = false;
  uint32_t watched_tail_ = 0;
  mutable WorldPose world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ef
