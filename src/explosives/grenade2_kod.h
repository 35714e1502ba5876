#pragma once
// The grenade: blows up on any contact with something other than the player, and in the lava.
#include <cstdint>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class Collider;

class grenade2_kod : public Component {
 public:
  float menzil = 5.0f;
  float etki_kuvveti = 10.0f;
  Ref<AudioSource> ses;
  int32_t layer = -1;  // layer mask the blast searches

  void on_create() override;
  void on_collision_enter(const CollisionInfo& c) override;
  void on_trigger_enter(const TriggerInfo& t) override;
  void Patla();

  static void bind(TypeBuilder<grenade2_kod>& b);

 private:
  std::vector<Collider*> hits_;  // what the blast reached
};

}  // namespace ef
