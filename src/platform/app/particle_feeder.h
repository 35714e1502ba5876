#pragma once
// Turns the scene's ParticleEmitters into particles of one ParticleSystem each frame.
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/render/particle_system.h"

namespace ef {

class Engine;

class ParticleFeeder {
 public:
  // Emits for every shown emitter: its burst when newly enabled, its rate over `dt` seconds.
  void feed(Engine& engine, ParticleSystem& particles, float dt);

  static std::optional<ParticlePreset> preset_from_name(std::string_view name);

 private:
  struct Seen {
    uint32_t enable_count = 0;
    float owed = 0.0f;  // fraction of a rate burst carried to the next frame
  };
  // Keyed by component handle, so a new emitter in a reused slot starts fresh.
  std::map<std::pair<uint32_t, uint32_t>, Seen> seen_;
};

}  // namespace ef
