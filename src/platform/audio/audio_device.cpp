#include "platform/audio/audio_device.h"

#include <SDL.h>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/audio/mixer.h"

#include <cstdio>

namespace ef {
namespace {

constexpr int kChannels = 2;
constexpr Uint16 kBufferFrames = 512;  // ~12 ms: short enough for gunfire

void fill(void* user, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(kChannels * sizeof(float));
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), frames);
}

// The system's sound libraries (ALSA above all) print their own complaints to stderr while SDL
// probes them; the game says what matters in one log line instead. Held only around the probe.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer, LogSink log) : mixer_(mixer), log_(std::move(log)) {}

AudioDevice::~AudioDevice() { close(); }

void AudioDevice::log(const std::string& line) const {
    if (log_) log_(line);
}

bool AudioDevice::open_with_current_driver(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = &fill;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts, so the mixer always sees its own format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = id;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    SDL_PauseAudioDevice(id, 0);
    return true;
}

bool AudioDevice::open() {
    if (is_open()) return true;
    std::string error;
    bool opened = false;
    {
        QuietStderr quiet;
        opened = open_with_current_driver(error);
    }
    if (opened) {
        fallback_ = false;
        return true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        // Someone else holds the audio subsystem, so its driver cannot change.
        log("audio: cannot open a device (" + error + ")");
        return false;
    }
    // Override priority so a bad SDL_AUDIODRIVER in the environment cannot block
    // the fallback; the hint is reset afterwards so a later open tries real drivers.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummy_error;
    const bool ok = open_with_current_driver(dummy_error);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
        log("audio: no device (" + error + ") and dummy driver failed (" + dummy_error + ")");
        return false;
    }
    fallback_ = true;
    log("audio: no usable sound device (" + error + "), running silent on the dummy driver");
    return true;
}

void AudioDevice::close() {
    if (!is_open()) return;
    // Blocks until the callback has returned, so the mixer is free afterwards.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    driver_.clear();
    fallback_ = false;
}

void AudioDevice::set_paused(bool paused) {
    if (is_open()) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace ef
