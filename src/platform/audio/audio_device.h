#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ef {

class Mixer;

// An SDL audio output (float32, stereo, 44100 Hz) fed by a Mixer from SDL's
// audio thread. Only the audio subsystem is initialised; video is not needed.
// The mixer must outlive the device.
class AudioDevice {
public:
    using LogSink = std::function<void(const std::string&)>;

    explicit AudioDevice(Mixer& mixer, LogSink log = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Tries the system's drivers, then SDL's silent dummy driver (logging one
    // line) so the game runs without a sound card. False only if both fail.
    bool open();
    void close();
    bool is_open() const { return device_ != 0; }
    // Driver in use, e.g. "pulseaudio" or "dummy"; empty when closed.
    const std::string& driver_name() const { return driver_; }
    bool is_fallback() const { return fallback_; }
    // For when the app goes to the background.
    void set_paused(bool paused);

private:
    bool open_with_current_driver(std::string& error);
    void log(const std::string& line) const;

    Mixer& mixer_;
    LogSink log_;
    std::uint32_t device_ = 0;
    std::string driver_;
    bool fallback_ = false;
};

}  // namespace ef
