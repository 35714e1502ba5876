#pragma once
// Keeps one mixer voice per playing AudioSource: started on play (restarted on a new play),
// stopped when the source stops or goes away; volume and mute follow the source.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"

namespace ef {

class Engine;
class AudioSource;
class SoundBank;

class AudioBridge {
 public:
  AudioBridge(Mixer& mixer, const SoundBank& sounds) : mixer_(mixer), sounds_(sounds) { voices_.reserve(128); }
  ~AudioBridge();
  AudioBridge(const AudioBridge&) = delete;
  AudioBridge& operator=(const AudioBridge&) = delete;

  // Once a frame, after the engine's frame.
  void sync(Engine& engine);
  // Voices currently owned by sources.
  std::size_t voice_count() const;

 private:
  struct Link {
    std::pair<uint32_t, uint32_t> key;  // the source's component handle
    VoiceId voice;
    uint32_t play_count = 0;
    uint64_t seen = 0;  // the sync that last found its source playing
  };
  Mixer& mixer_;
  const SoundBank& sounds_;
  // A flat list with room kept: a source that starts playing takes an entry without allocating,
  // and the playing sources are few enough that a walk finds one.
  std::vector<Link> voices_;
  uint64_t stamp_ = 0;
  std::vector<AudioSource*> sources_;  // this sync's, kept for its storage
  float menu_volume_ = 1.0f;  // what menu sounds play at while the game's master is muted
};

}  // namespace ef
