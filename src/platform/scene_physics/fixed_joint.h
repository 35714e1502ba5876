#pragma once
// Locks its object's Rigidbody to `connected_body` (empty: to the world) in the relative pose
// they have when the joint is made. Made on enable, gone on disable. While either body is out
// of the world there is no joint; it is made again, at the then current pose, when both are back.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace ef {

class PhysicsSystem;
class Rigidbody;

class FixedJoint : public Component {
 public:
  static void bind(TypeBuilder<FixedJoint>& b);

  Ref<Rigidbody> connected_body;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  int32_t physics_slot_ = -1;  // its record in the system
};

}  // namespace ef
