#include "platform/app/audio_bridge.h"

#include <algorithm>

#include "platform/audio/sound_bank.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/menu_sound.h"

namespace ef {

AudioBridge::~AudioBridge() {
  for (auto& link : voices_) mixer_.stop(link.voice);
}

void AudioBridge::sync(Engine& engine) {
  const float master = engine.service<AudioSettings>().master_volume();
  mixer_.set_master_volume(master);
  // The game mutes the master behind its panels (time stopped): menu sounds keep the last level
  // it played at.
  if (engine.time_scale() > 0.0f) menu_volume_ = master;
  // Links are updated where they stand and marked with this sync's stamp; only a source that
  // starts playing adds one, so a steady frame allocates nothing.
  ++stamp_;
  engine.find_components(sources_);
  for (AudioSource* src : sources_) {
    if (!src->is_playing()) continue;
    auto key = std::make_pair(src->handle.index, src->handle.generation);
    auto found = std::find_if(voices_.begin(), voices_.end(), [&](const Link& l) { return l.key == key; });
    if (found == voices_.end()) {
      voices_.push_back(Link{.key = key});
      found = voices_.end() - 1;
    }
    Link& link = *found;
    link.seen = stamp_;
    if (link.voice.valid() && link.play_count != src->play_count()) {
      mixer_.stop(link.voice);  // played again while playing: start over
      link.voice = {};
    }
    if (!link.voice.valid() && link.play_count != src->play_count()) {
      link.voice = mixer_.play(sounds_.find(src->clip), src->volume, src->loop);
      link.play_count = src->play_count();
    }
    if (!link.voice.valid()) {
      link.play_count = src->play_count();  // unknown clip or no free slot: don't retry every frame
      continue;
    }
    const bool menu = src->object().get_component<MenuSound>() != nullptr;
    mixer_.set_bypass_master(link.voice, menu);
    mixer_.set_volume(link.voice, menu ? src->volume * menu_volume_ : src->volume);
    mixer_.set_muted(link.voice, src->mute);
  }
  // Whatever was not seen belongs to sources that stopped or are gone.
  for (std::size_t i = 0; i < voices_.size();) {
    if (voices_[i].seen == stamp_) {
      ++i;
      continue;
    }
    mixer_.stop(voices_[i].voice);
    voices_[i] = voices_.back();
    voices_.pop_back();
  }
}

std::size_t AudioBridge::voice_count() const {
  std::size_t n = 0;
  for (const auto& link : voices_) n += link.voice.valid() ? 1 : 0;
  return n;
}

}  // namespace ef
