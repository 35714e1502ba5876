/*
 * Opens a real SDL audio device on a Mixer and checks that it consumes voices, falls back to the
 * dummy driver when the wanted one cannot be used, and stops consuming while paused. Each test
 * picks the driver through SDL_AUDIODRIVER before open(), and the fixture clears it afterwards.
 * Progress is seen only through the mixer, because the device pulls samples in its own time, so
 * waits are bounded by deadlines.
 */
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"

namespace ef {
namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so a driver name left set would leak into
    // later tests.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    // Plays a 50 ms clip and waits (bounded) for the device to consume it.
    bool plays_to_end() {
        // 2205 samples last 50 ms at 44100 Hz. The 900 ms limit leaves room for a slow device
        // start and still ends the wait if nothing is consumed.
        const VoiceId v = mixer.play(mixer.add_clip(std::vector<float>(2205, 0.1f)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
        while (mixer.is_playing(v) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !mixer.is_playing(v);
    }

    Mixer mixer;
    std::vector<std::string> lines;
    // Collects log lines so tests can count them: one when the device fell back, none otherwise.
    AudioDevice::LogSink sink = [this](const std::string& l) { lines.push_back(l); };
};

// What the process writes to stderr while `f` runs.
template <class F>
std::string stderr_of(F&& f) {
    // Swaps file descriptor 2 itself, because C libraries write to it directly and would bypass a
    // redirected C++ stream.
    char path[] = "/tmp/ef_stderr_XXXXXX";
    const int fd = ::mkstemp(path);
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    f();
    // Flushed again before the descriptor is restored, or buffered text would end up on the real
    // stderr.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    std::ifstream in(path);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    return text;
}

TEST_F(AudioDeviceTest, ProbingTheSystemsDriversPrintsNothingOfItsOwn) {
    unsetenv("SDL_AUDIODRIVER");
    AudioDevice device(mixer, sink);
    const std::string said = stderr_of([&] { ASSERT_TRUE(device.open()); });
    EXPECT_EQ(said, "") << "the sound libraries' own complaints stay off the terminal";
    if (device.is_fallback()) {
      EXPECT_EQ(lines.size(), 1u) << "one line of our own says why";
    }
}

TEST_F(AudioDeviceTest, OpensWithDefaultDriversAndRunsVoices) {
    unsetenv("SDL_AUDIODRIVER");
    AudioDevice device(mixer, sink);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.is_open());
    EXPECT_FALSE(device.driver_name().empty());
    if (device.is_fallback()) {
        EXPECT_EQ(device.driver_name(), "dummy");
        EXPECT_EQ(lines.size(), 1u);
    } else {
        EXPECT_TRUE(lines.empty());
    }
    EXPECT_TRUE(plays_to_end());
}

TEST_F(AudioDeviceTest, FallsBackToDummyWhenDriverUnavailableAndReopens) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioDevice device(mixer, sink);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.is_fallback());
    EXPECT_EQ(device.driver_name(), "dummy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(plays_to_end());

    device.close();
    EXPECT_FALSE(device.is_open());
    EXPECT_TRUE(device.driver_name().empty());
    device.close();  // idempotent

    ASSERT_TRUE(device.open());  // a later open still works after the fallback
    EXPECT_TRUE(plays_to_end());
}

TEST_F(AudioDeviceTest, PausedDeviceDoesNotAdvanceVoices) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioDevice device(mixer);  // no sink: logging must be optional
    ASSERT_TRUE(device.open());
    device.set_paused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let an in-flight callback finish
    const VoiceId v = mixer.play(mixer.add_clip(std::vector<float>(2205, 0.1f)));
    // Three times the clip's length, so a device that kept running would have finished it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(mixer.is_playing(v));
    device.set_paused(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (mixer.is_playing(v) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.is_playing(v));
}

}  // namespace
}  // namespace ef
