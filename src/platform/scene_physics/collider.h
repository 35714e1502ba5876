#pragma once
// Collision shapes. A collider belongs to the Rigidbody on its own object or its nearest
// ancestor; with none it is static. Enabling, disabling and switching trigger take effect at once;
// other fields written directly are applied at the next fixed step. `center` is in the object's
// local space, and sizes are scaled by the object's scale (box: per axis, sphere: the largest
// axis, capsule: radius by the larger of x and z, height by y). A MeshCollider never moves with
// a body: under one it stays static, with a log line.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/physics_types.h"

namespace ef {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  void set_trigger(bool on);
  // The body this collider belongs to, or nullptr for a static collider.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 protected:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while the collider is in the world
  int32_t physics_slot_ = -1;        // its record in the system
  Ref<Rigidbody> body_;

 public:
  // Last, so each kind's own sizes follow at once: the step compares these every time and finds
  // them in one cache line (the alignment keeps the block from straddling two).
  alignas(32) glm::vec3 center{0.0f};
  bool is_trigger = false;
};

}  // namespace ef
