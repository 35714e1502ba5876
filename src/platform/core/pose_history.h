#pragma once
// Poses before and after the last fixed step, for objects the physics step moved. The picture
// is drawn between the two by how far the frame is into the next step, so bodies move smoothly
// at frame rates above the step rate (90, 120 fps) instead of in 60 Hz jumps.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/handle.h"

namespace ef {

class GameObject;

class PoseHistory {
 public:
  // Room for this many moving bodies before the lists grow.
  PoseHistory();
  // A new fixed step: poses of the step before are no longer needed. Their entries are kept
  // for the objects to reuse, so steady steps allocate nothing; stale ones are freed once they
  // outnumber the moving ones.
  void begin_step();
  // The step moved `obj` (its new pose is already set) from this pose.
  void stepped(const GameObject& obj, glm::vec3 from_position, glm::quat from_rotation);

  // The world matrix to draw `obj` with, `alpha` (0..1) of the way from the pose before the last
  // step to the one after. An object moved by game code since, and everything not moved by the
  // step, draws where it is; children follow their parent's drawn pose.
  glm::mat4 world_matrix(const GameObject& obj, float alpha) const;
  // The drawn matrix of `obj` itself when the last step moved it; false otherwise (then it is
  // its parent's drawn matrix times its local one).
  bool drawn_matrix(const GameObject& obj, float alpha, glm::mat4& out) const;
  // Frees the entries of objects that are gone.
  void trim();

 private:
  struct Entry {
    Ref<GameObject> object;  // empty: a free entry
    glm::vec3 from_position;
    glm::quat from_rotation;
    glm::vec3 to_position;
    glm::quat to_rotation;
    uint64_t version = 0;
    uint64_t step = 0;  // the step that moved it; older entries are stale
  };
  // The object's entry, found through the index the object keeps (no search, no map node).
  const Entry* entry_of(const GameObject& obj) const;
  void free_entries(bool stale_too);
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  uint64_t step_ = 0;
  size_t live_ = 0;  // entries of the current step
};

}  // namespace ef
