#include "platform/core/pose_history.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace ef {

void PoseHistory::begin_step() {
  if (moved_.size() > 2 * live_ + 64)
    std::erase_if(moved_, [this](const auto& kv) { return kv.second.step != step_ || !kv.second.object; });
  ++step_;
  live_ = 0;
}

void PoseHistory::trim() {
  std::erase_if(moved_, [](const auto& kv) { return !kv.second.object; });
  moved_.rehash(0);
}

void PoseHistory::stepped(const GameObject& obj, glm::vec3 from_position, glm::quat from_rotation) {
  Entry& e = moved_[&obj];
  if (e.step != step_ || !e.object) ++live_;
  e = Entry{Ref<GameObject>(const_cast<GameObject*>(&obj)), from_position, from_rotation, obj.position(),
            obj.rotation(), obj.transform_version(), step_};
}

bool PoseHistory::drawn_matrix(const GameObject& obj, float alpha, glm::mat4& out) const {
  if (live_ == 0) return false;
  auto it = moved_.find(&obj);
  // Not moved by the last step, moved by game code since (or a new object at a reused address):
  // drawn where it is.
  if (it == moved_.end() || it->second.step != step_ || it->second.object.get() != &obj ||
      it->second.version != obj.transform_version())
    return false;
  const Entry& e = it->second;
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
