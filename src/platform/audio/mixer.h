#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ef {

// Index + 1 into the mixer's clip table; 0 means "no clip".
struct ClipId {
    std::uint32_t value = 0;
    bool valid() const { return value != 0; }
    friend bool operator==(ClipId, ClipId) = default;
};

// Slot plus generation, so a handle to a finished voice never reaches the
// voice that later reuses its slot. Generation 0 means "no voice".
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// Software mixer for mono float clips into interleaved stereo float.
// mix() is meant for the audio thread; everything else for the main thread.
class Mixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMaxVoices = 32;
    // Output below this magnitude passes unchanged; above it is soft-limited.
    static constexpr float kLimiterThreshold = 0.75f;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Clips live as long as the mixer, stored as 16-bit samples (half the memory of floats, the
    // depth of the output device); values beyond -1..1 are clipped. An empty clip gets an id but
    // never plays.
    ClipId add_clip(const std::vector<float>& samples);
    // One step of the stored sample depth: the most a stored sample differs from its float.
    static constexpr float kSampleStep = 1.0f / 32767.0f;
    std::size_t clip_frames(ClipId clip) const;

    // Returns an invalid id for an unknown or empty clip, or when every slot
    // holds a looping voice. Otherwise, when full, the oldest one-shot is dropped.
    VoiceId play(ClipId clip, float volume = 1.0f, bool loop = false);
    void stop(VoiceId voice);
    void stop_all();
    bool is_playing(VoiceId voice) const;
    void set_volume(VoiceId voice, float volume);
    void set_muted(VoiceId voice, bool muted);
    // -1 full left, 0 centre (both channels at full gain), +1 full right.
    void set_pan(VoiceId voice, float pan);
    // A voice that ignores the master volume (menu sounds heard behind the game's mute); its own
    // volume then carries the level it should play at.
    void set_bypass_master(VoiceId voice, bool bypass);
    void set_master_volume(float volume);  // clamped to 0..1
    float master_volume() const;
    int active_voices() const;

    // Overwrites stereo_out[0 .. 2*frames) with the limited sum of all voices.
    void mix(float* stereo_out, int frames);

private:
    struct Voice {
        const std::vector<std::int16_t>* clip = nullptr;
        std::size_t position = 0;
        std::uint64_t started = 0;
        std::uint32_t generation = 1;
        float volume = 1.0f;
        float pan = 0.0f;
        bool loop = false;
        bool muted = false;
        bool bypass_master = false;
        bool active = false;
    };

    Voice* find_locked(VoiceId voice);
    const Voice* find_locked(VoiceId voice) const;
    int claim_slot_locked();
    static void release(Voice& voice);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<const std::vector<std::int16_t>>> clips_;
    std::array<Voice, kMaxVoices> voices_{};
    std::uint64_t next_start_ = 0;
    float master_ = 1.0f;
};

}  // namespace ef
