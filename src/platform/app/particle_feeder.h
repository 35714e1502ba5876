#pragma once
// Turns the scene's ParticleEmitters into particles of one ParticleSystem each frame.
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/particle_system.h"

namespace ef {

class Engine;
class ParticleEmitter;

class ParticleFeeder {
 public:
  // Emits for every shown emitter: its burst when newly enabled, its rate over `dt` seconds.
  void feed(Engine& engine, ParticleSystem& particles, float dt);

  static std::optional<ParticlePreset> preset_from_name(std::string_view name);

 private:
  struct Seen {
    uint32_t enable_count = 0;
    float owed = 0.0f;  // fraction of a rate burst carried to the next frame
    uint64_t stamp = 0; // the feed that last saw its emitter shown
  };
  // Keyed by component handle, so a new emitter in a reused slot starts fresh.
  std::map<std::pair<uint32_t, uint32_t>, Seen> seen_;
  uint64_t stamp_ = 0;
  std::vector<ParticleEmitter*> emitters_;  // this feed's, kept for its storage
};

}  // namespace ef
