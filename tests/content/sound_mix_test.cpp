// The mix as the shipped scenes set it: the loops that run all the time (footsteps, the stage's
// ambient bed) sit well under the one-shots that tell the player something happened.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/audio/sound_synth.h"
#include "platform/core/audio_source.h"
#include "support/level_world.h"

namespace ef::test {
namespace {

// Loudness of a source as it plays: its volume times its clip's RMS (loops over their length,
// one-shots over their loudest 100 ms, which is what the ear takes from a short sound).
float loudness(const AudioSource& s) {
  const auto sound = sound_from_name(s.clip);
  if (!sound) return 0.0f;
  const std::vector<float> c = synthesize(*sound);
  const std::size_t window = s.loop ? c.size() : std::min<std::size_t>(c.size(), 4410);
  double best = 0.0;
  for (std::size_t start = 0; start + window <= c.size(); start += window / 2 + 1) {
    double e = 0.0;
    for (std::size_t i = start; i < start + window; ++i) e += double(c[i]) * c[i];
    best = std::max(best, e / double(window));
    if (s.loop) break;
  }
  return s.volume * static_cast<float>(std::sqrt(best));
}

TEST(SoundMix, LoopsSitUnderTheFeedbackOneShots) {
  LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(21, err)) << err;  // a gun level: steps, shots, hits, cries, ambient
  std::map<std::string, float> loud;
  for (AudioSource* s : world.engine().find_components<AudioSource>()) {
    if (!s->object().active_in_hierarchy() && s->clip != "win_stinger" && s->clip != "lose_stinger") continue;
    loud[s->clip] = std::max(loud[s->clip], loudness(*s));
  }
  // The player's footsteps source plays whichever surface it stands on: take the loudest.
  AudioSource* steps_source = world.engine().find("Player")->get_component<AudioSource>();
  ASSERT_TRUE(steps_source);
  float steps = 0.0f, ambient = 0.0f;
  for (const char* clip : {"footsteps", "footsteps_wood", "footsteps_gravel"}) {
    AudioSource probe;
    probe.clip = clip;
    probe.loop = true;
    probe.volume = steps_source->volume;
    steps = std::max(steps, loudness(probe));
  }
  for (auto& [clip, l] : loud)
    if (clip.rfind("ambient_", 0) == 0) ambient = std::max(ambient, l);
  ASSERT_GT(steps, 0.0f);
  ASSERT_GT(ambient, 0.0f) << "the level has its ambient bed";
  for (const char* clip : {"gunshot", "hit", "critical_hit", "hurt", "win_stinger", "lose_stinger"}) {
    ASSERT_GT(loud[clip], 0.0f) << clip << " is not in the level";
    EXPECT_GT(loud[clip], 2.0f * steps) << clip << " must stand well above the footsteps";
  }
  EXPECT_LT(ambient, steps) << "the ambient bed stays under the steps";
}

}  // namespace
}  // namespace ef::test
