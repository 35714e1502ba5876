#pragma once
// A limb joint for ragdolls: its object's Rigidbody held to `connected_body` at the object's
// origin, free within limits. "cone" (shoulders, hips, neck, spine): `axis` (local) is the twist
// axis, `swing1`/`swing2` the half angles of the cone across it, `twist` the half range about it.
// "hinge" (elbows, knees): turns about `axis` only, from `low` to `high` of the pose it was made
// in. Degrees. Made, lost and made again like a FixedJoint. The two bodies don't collide.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/type_registry.h"
#include "platform/physics/physics_defs.h"
#include "platform/scene_physics/fixed_joint.h"

namespace ef {

class RagdollJoint : public FixedJoint {
 public:
  std::string kind = "cone";
  glm::vec3 axis{0.0f, -1.0f, 0.0f};
  float swing1 = 45.0f;
  float swing2 = 45.0f;
  float twist = 20.0f;
  float low = 0.0f;
  float high = 120.0f;

  static void bind(TypeBuilder<RagdollJoint>& b);

  phys::LimitedJointDef def() const {
    phys::LimitedJointDef d;
    d.type = kind == "hinge" ? phys::LimitedJointType::Hinge : phys::LimitedJointType::Cone;
    d.axis = axis;
    d.swing1 = glm::radians(swing1);
    d.swing2 = glm::radians(swing2);
    d.twist = glm::radians(twist);
    d.low = glm::radians(low);
    d.high = glm::radians(high);
    return d;
  }
};

}  // namespace ef
