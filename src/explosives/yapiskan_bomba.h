#pragma once
// The sticky bomb: sticks to what it strikes first and goes off 0.15 s later. On an enemy it
// hurts only that enemy; on a door it breaks the door; elsewhere it only shows its blast.
#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/physics_types.h"
#include "platform/core/type_registry.h"
#include "platform/scene_physics/fixed_joint.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

class rakip_kodu;

class yapiskan_bomba : public Component {
 public:
  static constexpr float kDelay = 0.15f;

  TemplateRef efekt;
  float etki_kuvveti = 400.0f;
  Ref<rakip_kodu> rakip;
  ContactPoint contact;
  Ref<GameObject> kapi_t;
  bool kapi = false;
  bool dusman = false;
  bool yapisti = false;
  Ref<Rigidbody> enemy_rb;
  Ref<FixedJoint> joint;

  void on_collision_enter(const CollisionInfo& c) override;

  static void bind(TypeBuilder<yapiskan_bomba>& b);

 private:
  FixedJoint* stick_to(const CollisionInfo& c);
  Sequence Patla();
};

}  // namespace ef
