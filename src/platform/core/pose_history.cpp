/*
 * Keeps the pose of each moved object before and after the last fixed step and blends the two for
 * drawing. begin_step advances the step number, stepped fills or reuses the entry the object
 * points to, and drawn_matrix accepts an entry only if its step and transform version are both
 * current. Freed entries are reused before the list grows.
 */
#include "platform/core/pose_history.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace ef {

namespace {
constexpr size_t kRoom = 1024;
}

PoseHistory::PoseHistory() {
  entries_.reserve(kRoom);
  free_.reserve(kRoom);
}

void PoseHistory::free_entries(bool stale_too) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // Generation 0 marks an entry whose Ref was cleared, while a destroyed target leaves the old
    // handle in place. Listing a slot as free twice would hand it to two objects.
    if (!e.object.handle().generation) continue;  // free already
    if (e.object && !(stale_too && e.step != step_)) continue;
    e.object = nullptr;
    free_.push_back(static_cast<uint32_t>(i));
  }
}

void PoseHistory::begin_step() {
  // With 10 objects moved in the last step, this runs once more than 84 entries are in use. It
  // must precede the increment, after which every entry would look stale.
  if (entries_.size() - free_.size() > 2 * live_ + 64) free_entries(true);
  ++step_;
  live_ = 0;
}

void PoseHistory::trim() { free_entries(false); }

const PoseHistory::Entry* PoseHistory::entry_of(const GameObject& obj) const {
  // Slots are kept plus one, so 0 means the object never had an entry.
  const uint32_t slot = obj.pose_slot_;
  if (slot == 0 || slot > entries_.size()) return nullptr;
  const Entry& e = entries_[slot - 1];
  // A freed entry, or one another object took since.
  return e.object.get() == &obj ? &e : nullptr;
}

void PoseHistory::stepped(const GameObject& obj, glm::vec3 from_position, glm::quat from_rotation) {
  Entry* e = const_cast<Entry*>(entry_of(obj));
  const bool fresh = !e;
  if (fresh) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(entries_.size());
      entries_.emplace_back();
      if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
    }
    obj.pose_slot_ = slot + 1;
    e = &entries_[slot];
  }
  if (fresh || e->step != step_) ++live_;
  *e = Entry{Ref<GameObject>(const_cast<GameObject*>(&obj)), from_position, from_rotation, obj.position(),
             obj.rotation(), obj.transform_version(), step_};
}

bool PoseHistory::drawn_matrix(const GameObject& obj, float alpha, glm::mat4& out) const {
  if (live_ == 0) return false;
  const Entry* found = entry_of(obj);
  // Not moved by the last step, or moved by game code since: drawn where it is.
  if (!found || found->step != step_ || found->version != obj.transform_version()) return false;
  const Entry& e = *found;
  const glm::mat4 actual = obj.world_matrix();
  const glm::vec3 scale(glm::length(glm::vec3(actual[0])), glm::length(glm::vec3(actual[1])),
                        glm::length(glm::vec3(actual[2])));
  out = glm::translate(glm::mat4(1.0f), glm::mix(e.from_position, e.to_position, alpha));
  out *= glm::mat4_cast(glm::slerp(e.from_rotation, e.to_rotation, alpha));
  out = glm::scale(out, scale);
  return true;
}

glm::mat4 PoseHistory::world_matrix(const GameObject& obj, float alpha) const {
  glm::mat4 m;
  if (drawn_matrix(obj, alpha, m)) return m;
  const GameObject* parent = obj.parent();
  return parent ? world_matrix(*parent, alpha) * obj.local_matrix() : obj.world_matrix();
}

}  // namespace ef
