/*
 * Turns emitter components into particle bursts, one call per frame. Each feed stamps the entries
 * of the emitters it finds shown, adds up their bursts, then drops entries with an older stamp.
 */
#include "platform/app/particle_feeder.h"

#include <cmath>

#include "platform/app/particle_emitter.h"
#include "platform/core/engine.h"

namespace ef {

std::optional<ParticlePreset> ParticleFeeder::preset_from_name(std::string_view name) {
  if (name == "blood") return ParticlePreset::Blood;
  if (name == "sparks") return ParticlePreset::Sparks;
  if (name == "dust") return ParticlePreset::Dust;
  if (name == "fire") return ParticlePreset::Fire;
  if (name == "explosion") return ParticlePreset::Explosion;
  if (name == "smoke") return ParticlePreset::Smoke;
  return std::nullopt;
}

void ParticleFeeder::feed(Engine& engine, ParticleSystem& particles, float dt) {
  // Entries are updated in place and stamped; only a newly shown emitter adds one.
  ++stamp_;
  engine.find_components(emitters_);
  for (ParticleEmitter* e : emitters_) {
    if (!e->is_active_and_enabled()) continue;
    auto key = std::make_pair(e->handle.index, e->handle.generation);
    Seen& s = seen_[key];
    s.stamp = stamp_;
    auto preset = preset_from_name(e->preset);
    if (preset) {
      const glm::vec3 pos = e->object().position();
      const glm::vec3 normal = e->object().up();
      int bursts = 0;
      // A new entry starts at 0, so an emitter already enabled once bursts on its first feed.
      if (s.enable_count != e->enable_count()) bursts += e->burst > 0 ? e->burst : 0;
      if (e->rate > 0.0f && dt > 0.0f) {
        s.owed += e->rate * dt;
        // Rate 20 over 0.08 s owes 1.6: one burst now, 0.6 carried on.
        float whole = std::floor(s.owed);
        s.owed -= whole;
        bursts += static_cast<int>(whole);
      }
      for (int i = 0; i < bursts; ++i) particles.emit(*preset, pos, normal, e->amount);
    }
    // Recorded even for an unknown preset, so correcting the name later doesn't replay this
    // showing.
    s.enable_count = e->enable_count();
  }
  std::erase_if(seen_, [&](const auto& kv) { return kv.second.stamp != stamp_; });
}

}  // namespace ef
