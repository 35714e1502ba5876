#pragma once
// A thrown melee weapon: hurts the first enemy it strikes hard enough, by hit zone, then drops;
// a shield disarms it; it breaks doors it strikes.
#include <cstdint>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

class firlatilan_silah_kodu : public Component {
 public:
  static constexpr float kHurtSpeed = 2.0f;  // slower contacts neither hurt nor spend it
  static constexpr float kDoorSpeed = 0.4f;

  TemplateRef kan;
  int32_t etki_kuvveti = 300;
  bool tehlikeli = false;
  Ref<Rigidbody> rb;

  void on_create() override;
  void on_collision_enter(const CollisionInfo& c) override;

  static void bind(TypeBuilder<firlatilan_silah_kodu>& b);
};

}  // namespace ef
