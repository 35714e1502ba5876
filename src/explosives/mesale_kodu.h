#pragma once
// A thrown torch: while its flame (child 0) burns it sets the first enemy it strikes on fire and
// goes out; it breaks doors it strikes and burns on.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class mesale_kodu : public Component {
 public:
  static constexpr float kOutAfter = 3.0f;

  glm::vec4 yanmis_mesale{0.12f, 0.1f, 0.09f, 1.0f};  // colour of the burnt-out torch
  int32_t etki_kuvveti = 200;

  void on_collision_enter(const CollisionInfo& c) override;

  bool burning() const;

  static void bind(TypeBuilder<mesale_kodu>& b);

 private:
  void char_look();
  Sequence sondur();
};

}  // namespace ef
