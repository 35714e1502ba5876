#pragma once
// The timed bomb: one blast 1.5 s after it is created; on the way it breaks doors it strikes.
#include <cstdint>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class Collider;

class patlayici_kodu : public Component {
 public:
  static constexpr float kFuse = 1.5f;

  float menzil = 6.0f;
  float etki_kuvveti = 10.0f;
  Ref<AudioSource> ses;
  int32_t layer = -1;  // layer mask the blast searches

  void on_create() override;
  void on_collision_enter(const CollisionInfo& c) override;

  static void bind(TypeBuilder<patlayici_kodu>& b);

 private:
  std::vector<Collider*> hits_;  // what the blast reached
  Sequence Patla();
};

}  // namespace ef
