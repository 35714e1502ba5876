/*
 * Keeps a tree of objects in which poses are pulled and flags are pushed. A transform write only
 * stamps the changed object; world() compares stamps up the parent chain and rebuilds through
 * refresh_world when they differ. Shown flags go down to the children at once, while the record of
 * which subtrees hold watched objects goes up through kid_changed and kid_removed, so that
 * touch_transform can skip the moved list. The engine's on_ handlers are called only for attached
 * objects, once the object's own state is settled.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/engine.h"

namespace ef {

glm::quat quat_from_euler_deg(glm::vec3 e) {
  glm::vec3 r = glm::radians(e);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 euler_deg_from_quat(glm::quat q) {
  // Inverse of yaw * pitch * roll (Y, X, Z order).
  glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float yaw, pitch, roll;
  glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
  glm::vec3 deg = glm::degrees(glm::vec3(pitch, yaw, roll));
  for (int i = 0; i < 3; ++i) {
    // Brings each angle into 0 to just under 360: -90 becomes 270, and a rounding leftover such as
    // -0.00001 becomes 359.99999 and then 0.
    if (deg[i] < 0) deg[i] += 360.0f;
    if (deg[i] >= 360.0f - 1e-4f) deg[i] = 0.0f;
  }
  return deg;
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  if (attached_) engine_->on_layer_changed(*this);
}

void GameObject::set_active(bool on) {
  if (on == active_) return;
  bool was = active_in_hierarchy_;
  active_ = on;
  // The whole subtree's flags are updated before the engine hears of it, so its handlers see the
  // final state.
  refresh_active_in_hierarchy();
  if (attached_) engine_->on_active_changed(*this, was);
}

void GameObject::refresh_active_in_hierarchy() {
  const bool now = active_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // A hidden child stays hidden whatever its parent does, so the walk stops there.
  for (auto* c : children_) c->refresh_active_in_hierarchy();
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

GameObject* GameObject::find_child(const std::string& name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

bool GameObject::is_descendant_of(const GameObject& other) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void GameObject::detach_from_parent() {
  if (!parent_) return;
  GameObject* old = parent_;
  auto& sib = old->children_;
  const auto at = std::find(sib.begin(), sib.end(), this);
  const bool found = at != sib.end();
  const size_t i = static_cast<size_t>(at - sib.begin());
  if (found) sib.erase(at);
  parent_ = nullptr;
  if (!found) return;
  const bool before = old->holds_watched();
  old->kid_removed(i, holds_watched());
  if (old->holds_watched() != before) old->watched_changed_below();
}

void GameObject::watch_moves(bool on) {
  if (on == moves_watched_) return;
  const bool before = holds_watched();
  moves_watched_ = on;
  if (holds_watched() != before) watched_changed_below();
}

void GameObject::kid_changed(size_t i, bool holds) {
  if (i < kTailBit) {
    const uint64_t bit = uint64_t{1} << i;
    watched_kids_ = holds ? watched_kids_ | bit : watched_kids_ & ~bit;
    return;
  }
  // A count, not a flag, so a call must mean a real flip: with children 63 and 70 both watched,
  // one leaving gives 1 and bit 63 stays set.
  holds ? ++watched_tail_ : --watched_tail_;
  const uint64_t tail = uint64_t{1} << kTailBit;
  watched_kids_ = watched_tail_ ? watched_kids_ | tail : watched_kids_ & ~tail;
}

void GameObject::kid_removed(size_t i, bool held) {
  if (i >= kTailBit) {
    if (held) kid_changed(i, false);
    return;
  }
  // The children after it moved down a place, and their bits with them; the first of the tail,
  // if any, now has a bit of its own.
  const uint64_t below = (uint64_t{1} << i) - 1;
  const uint64_t tail = uint64_t{1} << kTailBit;
  const uint64_t kept = watched_kids_ & ~tail;
  // The tail bit is masked out first so the shift can't move it into place 62. With bits 1011 and
  // i = 1, below is 1, giving 0001 | 0100 = 0101: old child 3 is now child 2.
  watched_kids_ = (kept & below) | ((kept >> 1) & ~below) | (watched_kids_ & tail);
  // The child is erased already, so whatever is at place 62 now came from 63: its share moves from
  // the tail count to bit 62.
  if (children_.size() > kTailBit - 1) {
    GameObject* moved_in = children_[kTailBit - 1];
    if (moved_in->holds_watched()) {
      kid_changed(kTailBit, false);
      kid_changed(kTailBit - 1, true);
    }
  }
}

// This object's holds_watched() just flipped: its ancestors' bits follow, as far as they change.
void GameObject::watched_changed_below() {
  for (GameObject* o = this; GameObject* p = o->parent_; o = p) {
    const bool before = p->holds_watched();
    const auto at = std::find(p->children_.begin(), p->children_.end(), o);
    if (at == p->children_.end()) return;
    p->kid_changed(static_cast<size_t>(at - p->children_.begin()), o->holds_watched());
    // An ancestor whose own answer stays the same hides the change from those above, so the walk
    // can end.
    if (p->holds_watched() == before) return;
  }
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  // Refusing itself and its descendants keeps the tree free of loops, in which the walks up the
  // parent chain would never end.
  if (parent == parent_ || parent == this || (parent && parent->is_descendant_of(*this))) return;
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  bool was_active = active_in_hierarchy_;
  bool was_root = parent_ == nullptr;
  detach_from_parent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    if (holds_watched()) {
      const bool before = parent->holds_watched();
      parent->kid_changed(parent->children_.size() - 1, true);
      if (parent->holds_watched() != before) parent->watched_changed_below();
    }
  }
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
  }
  // Needed even if nothing was set above: a version of 10 from this object's own stamp would still
  // be 10 under a new parent stamped 7, and the pose built under the old parent would pass as
  // current.
  touch_transform();
  refresh_active_in_hierarchy();
  if (attached_) {
    engine_->on_parent_changed(*this, was_root);
    if (was_active != active_in_hierarchy()) engine_->on_active_changed(*this, was_active);
    engine_->on_hierarchy_changed(*this);
  }
}

void GameObject::touch_transform() {
  change_stamp_ = engine_->note_transform_change();
  // The moved list needs only the top of what changed: a take walks down from it to the
  // watched objects below.
  if (attached_ && holds_watched()) engine_->note_moved(*this);
}

void GameObject::refresh_world() const {
  glm::mat4 local = local_matrix();
  if (parent_) {
    const WorldPose& p = parent_->world();
    world_.matrix = p.matrix * local;
    world_.rotation = glm::normalize(p.rotation * local_rotation_);
    world_.scale = p.scale * local_scale_;
    // The parent's version is already the maximum of its chain, so this equals chain_version() and
    // the next read finds the pose current.
    world_.version = std::max(p.version, change_stamp_);
  } else {
    world_.matrix = local;
    world_.rotation = local_rotation_;
    world_.scale = local_scale_;
    world_.version = change_stamp_;
  }
}

glm::mat4 GameObject::local_matrix() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  const glm::mat3 r = glm::mat3_cast(local_rotation_);
  return glm::mat4(glm::vec4(r[0] * local_scale_.x, 0.0f), glm::vec4(r[1] * local_scale_.y, 0.0f),
                   glm::vec4(r[2] * local_scale_.z, 0.0f), glm::vec4(local_position_, 1.0f));
}

void GameObject::set_position(glm::vec3 p) {
  // World to parent space: under an unrotated parent at x = 10 with scale 2, world x = 14 becomes
  // local x = 2.
  if (parent_) p = glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0f));
  set_local_position(p);
}

void GameObject::set_rotation(glm::quat q) {
  if (parent_) q = glm::inverse(parent_->rotation()) * q;
  set_local_rotation(q);
}

void GameObject::look_at(glm::vec3 target, glm::vec3 world_up) {
  glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Looking straight up or down with the default up vector, the two are parallel and span no
  // plane, so z stands in for up.
  if (std::abs(glm::dot(dir, glm::normalize(world_up))) > 0.9999f) world_up = {0, 0, 1};
  set_rotation(glm::quatLookAtRH(dir, world_up));
}

Component* GameObject::get_component_by_type(const std::string& type_name) const {
  for (auto& c : components_)
    if (c->type_name() == type_name && !c->destroyed_) return c.get();
  return nullptr;
}

}  // namespace ef
