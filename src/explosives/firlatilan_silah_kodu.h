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
  TemplateRef kan;
  int32_t etki_kuvveti = 300;
  bool tehlikeli = false;
  Ref<Rigidbody> rb;

  void on_create() override;

  static void bind(TypeBuilder<firlatilan_silah_kodu>& b);
};

}  // namespace ef
