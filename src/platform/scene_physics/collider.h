#pragma once
// Collision shapes. A collider belongs to the Rigidbody on its own object or its nearest
// ancestor; with none it is static. Enabling, disabling and switching trigger take effect at once.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/physics_types.h"

namespace ef {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool is_trigger = false;

  void set_trigger(bool on);
  // The body this collider belongs to, or nullptr for a static collider.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 protected:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  uint32_t collider_index_ = 0, collider_generation_ = 0;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// Along the local y axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
};

// Static triangle mesh of a built-in primitive, scaled by the object ("plane", "box", ...).
class MeshCollider : public Collider {
 public:
  std::string mesh = "plane";
};

}  // namespace ef
