// AudioSources drive mixer voices: start, restart on a new play, stop, mute, volume, master volume.
#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "platform/app/audio_bridge.h"
#include "platform/audio/sound_bank.h"
#include "platform/core/audio_source.h"

namespace ef::test {
namespace {

// "Loop" goes on until it is stopped, so its voice can't end by itself in the middle of a test.
// "Bad" names a clip that doesn't exist. "Stinger" is the one source with a MenuSound beside it,
// which the test of muted panels depends on.
const char* kScene = R"([
  {"name": "Shot", "components": [{"type": "AudioSource", "clip": "gunshot"}]},
  {"name": "Loop", "components": [{"type": "AudioSource", "clip": "fire", "loop": true}]},
  {"name": "Bad", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]},
  {"name": "Stinger", "components": [{"type": "AudioSource", "clip": "win_stinger"}, {"type": "MenuSound"}]}
])";

class AudioBridgeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    sounds_ = SoundBank::load_all(mixer_);
    load_scene(kScene);
    shot_ = engine().find("Shot")->get_component<AudioSource>();
    loop_ = engine().find("Loop")->get_component<AudioSource>();
  }
  // Peak of the next `frames` of mixed output.
  float loudness(int frames) {
    // Two floats for each frame, one per stereo channel.
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    // Mixing also moves the voices forward, so a call serves to let audio time pass as well as to
    // measure.
    mixer_.mix(buf.data(), frames);
    float peak = 0;
    for (float s : buf) peak = std::max(peak, std::abs(s));
    return peak;
  }
  Mixer mixer_;
  SoundBank sounds_;
  // Must be declared after mixer_ and sounds_, because members are initialized in the order of
  // declaration and this one is built from both.
  AudioBridge bridge_{mixer_, sounds_};
  // Points into the loaded scene, so it must not be used once a test has destroyed the "Shot"
  // object.
  AudioSource* shot_ = nullptr;
  AudioSource* loop_ = nullptr;
};

TEST_F(AudioBridgeTest, VoicesStartAndStopWithTheirSources) {
  loop_->play();
  shot_->play();
  engine().find("Bad")->get_component<AudioSource>()->play();
  bridge_.sync(engine());
  EXPECT_EQ(mixer_.active_voices(), 2) << "an unknown clip plays nothing";
  bridge_.sync(engine());
  EXPECT_EQ(mixer_.active_voices(), 2) << "a playing source keeps its one voice";
  loop_->stop();
  bridge_.sync(engine());
  EXPECT_EQ(mixer_.active_voices(), 1);
  engine().destroy(engine().find("Shot"));
  frames(1);
  bridge_.sync(engine());
  EXPECT_EQ(mixer_.active_voices(), 0) << "a destroyed source takes its voice with it";
}

TEST_F(AudioBridgeTest, PlayingAgainRestartsTheClip) {
  const int len = static_cast<int>(mixer_.clip_frames(sounds_.id(Sound::Gunshot)));
  shot_->play();
  bridge_.sync(engine());
  // Leaves 64 frames of the first start unplayed.
  loudness(len - 64);  // nearly done
  shot_->play();
  bridge_.sync(engine());
  // Runs 64 frames beyond the end of the first start. One voice left means that the second play
  // began the clip anew and didn't add a voice beside the old one.
  loudness(128);  // past where the first start would have ended
  EXPECT_EQ(mixer_.active_voices(), 1);
}

TEST_F(AudioBridgeTest, MuteVolumeAndMasterVolumeFollowTheEngine) {
  loop_->play();
  loop_->volume = 0.2f;
  bridge_.sync(engine());
  const float quiet = loudness(4096);
  EXPECT_GT(quiet, 0.0f);
  loop_->volume = 0.4f;
  bridge_.sync(engine());
  // Twice the volume should double the peak, but the two readings cover different stretches of the
  // clip, so 1.5 times is enough.
  EXPECT_GT(loudness(4096), quiet * 1.5f);
  loop_->mute = true;
  bridge_.sync(engine());
  EXPECT_EQ(loudness(4096), 0.0f);
  loop_->mute = false;
  engine().service<AudioSettings>().set_master_volume(0.0f);
  bridge_.sync(engine());
  EXPECT_EQ(loudness(4096), 0.0f);
  EXPECT_EQ(mixer_.active_voices(), 1) << "silenced, not stopped";
}

TEST_F(AudioBridgeTest, MenuSoundsAreHeardThroughTheMuteBehindPanelsAtTheLastPlayingVolume) {
  auto& audio = engine().service<AudioSettings>();
  audio.set_master_volume(0.5f);
  // Lets the bridge see the master at 0.5 while time is running. This is the volume the menu sound
  // has to keep after the game mutes.
  bridge_.sync(engine());
  const float half = [&] {
    engine().find("Stinger")->get_component<AudioSource>()->play();
    bridge_.sync(engine());
    return loudness(4096);
  }();
  // Guards the comparison further down, which near silence on both sides would also pass.
  ASSERT_GT(half, 0.01f);
  // Clears the first stinger, so the second is measured by itself from its start, as the first
  // was.
  mixer_.stop_all();
  // A panel: time stops and the game mutes its master.
  engine().set_time_scale(0.0f);
  audio.set_master_volume(0.0f);
  engine().find("Stinger")->get_component<AudioSource>()->play();
  loop_->play();
  // Loop and stinger now play together. The loop must add nothing to the peak, or it would not
  // match the stinger measured alone.
  bridge_.sync(engine());
  EXPECT_NEAR(loudness(4096), half, 0.02f) << "the stinger plays as loud as the game was";
  engine().find("Stinger")->get_component<AudioSource>()->stop();
  bridge_.sync(engine());
  // Only the loop is still playing, so any sound here would be the world leaking through the mute.
  EXPECT_EQ(loudness(4096), 0.0f) << "the world stays muted";
}

}  // namespace
}  // namespace ef::test
