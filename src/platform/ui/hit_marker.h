#pragma once
// The hit marker around the crosshair: a short flash, with a sound, when a shot or a throw hurts
// an enemy, a distinct one for a critical hit. Game code calls HitMarker::report; the marker sits
// on an object that stays shown and flashes its `hit` or `critical` child.
#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

namespace ef {

class Engine;

class HitMarker : public Component {
 public:
  Ref<GameObject> hit;       // shown for an ordinary hit
  Ref<GameObject> critical;  // shown for a critical one
  Ref<AudioSource> hit_sound;
  Ref<AudioSource> critical_sound;
  float duration = 0.18f;           // seconds on screen, real time
  float critical_duration = 0.32f;

  void show(bool is_critical);
  void update() override;
  bool showing() const { return until_ > 0.0; }

  // Flashes the scene's first shown marker; nothing when the scene has none.
  static void report(Engine& engine, bool is_critical);

  static void bind(TypeBuilder<HitMarker>& b);

 private:
  double until_ = 0.0;  // unscaled time the flash ends, 0 when hidden
};

}  // namespace ef
