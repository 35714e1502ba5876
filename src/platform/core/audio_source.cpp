#include "platform/core/audio_source.h"

#include "platform/core/engine.h"

namespace ef {

void AudioSource::play() {
  playing_ = true;
  ++play_count_;
  started_at_ = engine().time().unscaled_time;
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::update() {
  // Sound runs in real time: a paused game still lets a one-shot finish.
  if (playing_ && !loop && engine().time().unscaled_time - started_at_ >= engine().clip_length(clip)) playing_ = false;
}

}  // namespace ef
