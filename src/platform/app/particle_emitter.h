#pragma once
// Particle source data: a preset, a burst each time it is shown and an optional steady rate.
// The windowed loop turns it into particles; headless runs keep the fields only.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace ef {

class ParticleEmitter : public Component {
 public:
  static void bind(TypeBuilder<ParticleEmitter>& b);

  std::string preset = "dust";  // blood, sparks, dust, fire, explosion, smoke
  int32_t burst = 1;            // preset bursts when enabled
  float rate = 0.0f;            // preset bursts per second while enabled
  float amount = 1.0f;          // size of each burst, 1 = the preset's own

  void on_enable() override { ++enable_count_; }
  // Bumped on every enable, so the particle layer can tell a fresh showing.
  uint32_t enable_count() const { return enable_count_; }

 private:
  uint32_t enable_count_ = 0;
};

}  // namespace ef
