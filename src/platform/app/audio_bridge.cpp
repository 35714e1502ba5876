#include "platform/app/audio_bridge.h"

#include "platform/audio/sound_bank.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/menu_sound.h"

namespace ef {

AudioBridge::~AudioBridge() {
  for (auto& [key, link] : voices_) mixer_.stop(link.voice);
}

void AudioBridge::sync(Engine& engine) {
  const float master = engine.service<AudioSettings>().master_volume();
  mixer_.set_master_volume(master);
  // The game mutes the master behind its panels (time stopped): menu sounds keep the last level
  // it played at.
  if (engine.time_scale() > 0.0f) menu_volume_ = master;
  std::map<std::pair<uint32_t, uint32_t>, Link> next;
  for (AudioSource* src : engine.find_components<AudioSource>()) {
    if (!src->is_playing()) continue;
    auto key = std::make_pair(src->handle.index, src->handle.generation);
    Link link;
    if (auto it = voices_.find(key); it != voices_.end()) {
      link = it->second;
      voices_.erase(it);
    }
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
      next[key] = link;
      continue;
    }
    const bool menu = src->object().get_component<MenuSound>() != nullptr;
    mixer_.set_bypass_master(link.voice, menu);
    mixer_.set_volume(link.voice, menu ? src->volume * menu_volume_ : src->volume);
    mixer_.set_muted(link.voice, src->mute);
    next[key] = link;
  }
  // Whatever is left belongs to sources that stopped or are gone.
  for (auto& [key, link] : voices_) mixer_.stop(link.voice);
  voices_ = std::move(next);
}

std::size_t AudioBridge::voice_count() const {
  std::size_t n = 0;
  for (const auto& [key, link] : voices_) n += link.voice.valid() ? 1 : 0;
  return n;
}

}  // namespace ef
