/*
 * Keeps the play state of a sound emitter: play() stamps the unscaled clock, and update() measures
 * from that stamp to end a one-shot once its clip's length has passed.
 */
#include "platform/core/audio_source.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"

namespace ef {

void AudioSource::play() {
  playing_ = true;
  ++play_count_;
  // A replay moves the stamp forward, so a clip restarted halfway through gets its full length
  // again.
  started_at_ = engine().time().unscaled_time;
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::update() {
  // Sound runs in real time: a paused game still lets a one-shot finish.
  if (playing_ && !loop && engine().time().unscaled_time - started_at_ >= engine().service<ClipLengths>().clip_length(clip)) playing_ = false;
}

void AudioSource::bind(TypeBuilder<AudioSource>& b) {
  b.tuned("clip", &AudioSource::clip)
      .tuned("loop", &AudioSource::loop)
      .tuned("play_on_awake", &AudioSource::play_on_awake)
      .tuned("volume", &AudioSource::volume)
      .tuned("mute", &AudioSource::mute)
      .property("is_playing", &AudioSource::is_playing)
      .operation("play", &AudioSource::play)
      .operation("stop", &AudioSource::stop);
}

}  // namespace ef
