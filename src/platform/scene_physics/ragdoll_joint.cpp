/*
 * Registers the joint's settings by name with the type registry: the body link inherited from
 * FixedJoint as wired, the kind, axis and limits as tuned.
 */
#include "platform/scene_physics/ragdoll_joint.h"

#include "platform/scene_physics/rigidbody.h"

namespace ef {

void RagdollJoint::bind(TypeBuilder<RagdollJoint>& b) {
  b.wired("connected_body", &FixedJoint::connected_body)
      .tuned("kind", &RagdollJoint::kind)
      .tuned("axis", &RagdollJoint::axis)
      .tuned("swing1", &RagdollJoint::swing1)
      .tuned("swing2", &RagdollJoint::swing2)
      .tuned("twist", &RagdollJoint::twist)
      .tuned("low", &RagdollJoint::low)
      .tuned("high", &RagdollJoint::high);
}

}  // namespace ef
