#pragma once
// A sound emitter. The audio layer turns its state into mixer voices; without one (headless)
// the state is kept exactly, and one-shot clips end after their length in real time.
#include <string>

#include "platform/core/component.h"

namespace ef {

class AudioSource : public Component {
 public:
  static void bind(TypeBuilder<AudioSource>& b);

  std::string clip;
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1.0f;
  bool mute = false;

  void play();
  void stop() { playing_ = false; }
  bool is_playing() const { return playing_; }
  // Bumped on every play, so the audio layer restarts a voice that was already playing.
  uint32_t play_count() const { return play_count_; }

  void on_enable() override;
  void on_disable() override { playing_ = false; }
  void update() override;

 private:
  bool playing_ = false;
  double started_at_ = 0.0;
  uint32_t play_count_ = 0;
};

}  // namespace ef
