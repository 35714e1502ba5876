/*
 * Sums up to kMaxVoices playing clips into interleaved stereo float. play() claims a slot in the
 * voice table and returns its index plus its generation; the later calls look the voice up again
 * through find_locked(), so a handle whose voice has ended does nothing. mix(), run by the audio
 * callback, adds the voices up, moves their positions on and releases one-shots that reach their
 * end. One mutex guards the clips, the voices and the master volume: the public methods take it,
 * while release() and the _locked helpers expect it to be held already and would deadlock if they
 * took it again.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace ef {
namespace {

// There is no upper bound, so a voice volume of 2 stays 2 and the limiter handles the louder sum.
float sanitize_gain(float v) { return v >= 0.0f ? v : 0.0f; }  // also maps NaN to 0

// Identity below the threshold, then a knee with matching slope that nears 1
// slowly: tanh would round to exactly 1.0f within a few voices, which is a
// hard clip in disguise.
float soft_limit(float x) {
    constexpr float t = Mixer::kLimiterThreshold;
    const float a = std::fabs(x);
    if (a <= t) return x;
    // u is the overshoot measured in units of the headroom. For x = 1.5, u = 0.75 / 0.25 = 3 and y
    // = 0.75 + 0.25 * 3 / 4 = 0.9375.
    const float u = (a - t) / (1.0f - t);
    const float y = t + (1.0f - t) * u / (1.0f + u);
    return std::copysign(y, x);
}

}  // namespace

ClipId Mixer::add_clip(const std::vector<float>& samples) {
    // Allocate outside the lock so the audio thread never waits on it.
    std::vector<std::int16_t> stored(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float x = samples[i] == samples[i] ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;  // NaN is silence
        // The scale is symmetric: 1 becomes 32767 and -1 becomes -32767, which mix() undoes with
        // kSampleStep.
        stored[i] = static_cast<std::int16_t>(std::lround(x * 32767.0f));
    }
    // Voices keep raw pointers to the sample vector. Holding each one by pointer keeps its address
    // fixed when clips_ grows and moves its elements during playback.
    auto clip = std::make_unique<const std::vector<std::int16_t>>(std::move(stored));
    std::lock_guard lock(mutex_);
    clips_.push_back(std::move(clip));
    // The size after the push is the index plus one, so the first clip gets id 1 and 0 stays free
    // for "no clip".
    return ClipId{static_cast<std::uint32_t>(clips_.size())};
}

std::size_t Mixer::clip_frames(ClipId clip) const {
    std::lock_guard lock(mutex_);
    if (!clip.valid() || clip.value > clips_.size()) return 0;
    return clips_[clip.value - 1]->size();
}

VoiceId Mixer::play(ClipId clip, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    if (!clip.valid() || clip.value > clips_.size()) return {};
    const std::vector<std::int16_t>* data = clips_[clip.value - 1].get();
    if (data->empty()) return {};
    // Claimed only after the clip has passed its checks, because claiming may cut off a playing
    // one-shot.
    const int slot = claim_slot_locked();
    if (slot < 0) return {};
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.clip = data;
    v.position = 0;
    v.started = next_start_++;
    v.volume = sanitize_gain(volume);
    v.pan = 0.0f;
    v.loop = loop;
    // bypass_master is not set here because release() clears it, so a reused slot starts without
    // it.
    v.muted = false;
    v.active = true;
    return VoiceId{static_cast<std::uint32_t>(slot), v.generation};
}

// Returns the first idle slot, or failing that the one-shot with the lowest start number, or -1
// when all slots loop. A stolen voice goes through release(), so its old handle stops matching
// before the slot is handed out again.
int Mixer::claim_slot_locked() {
    int oldest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        if (!v.active) return i;
        if (!v.loop && (oldest < 0 || v.started < voices_[static_cast<std::size_t>(oldest)].started))
            oldest = i;
    }
    // Loops are never stolen: the game would believe an ambient sound still runs.
    if (oldest >= 0) release(voices_[static_cast<std::size_t>(oldest)]);
    return oldest;
}

void Mixer::release(Voice& voice) {
    voice.active = false;
    voice.clip = nullptr;
    voice.bypass_master = false;
    // Skip 0 on wrap-around so a reused slot never yields an "invalid" id.
    if (++voice.generation == 0) voice.generation = 1;
}

Mixer::Voice* Mixer::find_locked(VoiceId voice) {
    if (!voice.valid() || voice.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[voice.slot];
    return (v.active && v.generation == voice.generation) ? &v : nullptr;
}

const Mixer::Voice* Mixer::find_locked(VoiceId voice) const {
    return const_cast<Mixer*>(this)->find_locked(voice);
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_locked(voice)) release(*v);
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.active) release(v);
}

bool Mixer::is_playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return find_locked(voice) != nullptr;
}

void Mixer::set_volume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_locked(voice)) v->volume = sanitize_gain(volume);
}

void Mixer::set_muted(VoiceId voice, bool muted) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_locked(voice)) v->muted = muted;
}

void Mixer::set_pan(VoiceId voice, float pan) {
    if (!(pan == pan)) pan = 0.0f;  // NaN
    std::lock_guard lock(mutex_);
    if (Voice* v = find_locked(voice)) v->pan = std::clamp(pan, -1.0f, 1.0f);
}

void Mixer::set_bypass_master(VoiceId voice, bool bypass) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_locked(voice)) v->bypass_master = bypass;
}

void Mixer::set_master_volume(float volume) {
    const float v = std::min(sanitize_gain(volume), 1.0f);
    std::lock_guard lock(mutex_);
    master_ = v;
}

float Mixer::master_volume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int Mixer::active_voices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.active; }));
}

void Mixer::mix(float* stereo_out, int frames) {
    if (stereo_out == nullptr || frames <= 0) return;
    const auto total = static_cast<std::size_t>(frames);
    std::fill(stereo_out, stereo_out + 2 * total, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_) {
            if (!v.active) continue;
            const std::vector<std::int16_t>& clip = *v.clip;
            const std::size_t length = clip.size();
            // kSampleStep is folded into the gain, so the loop below scales 16-bit samples to
            // float and applies the volume in one multiplication.
            const float gain = (v.muted ? 0.0f : v.volume * (v.bypass_master ? 1.0f : master_)) * kSampleStep;
            // Panning only lowers the far side: at pan 0.5 the left channel gets half the gain and
            // the right channel all of it.
            const float left = gain * (v.pan > 0.0f ? 1.0f - v.pan : 1.0f);
            const float right = gain * (v.pan < 0.0f ? 1.0f + v.pan : 1.0f);
            // A silent voice skips the adding but still advances below, so a muted one-shot ends
            // on time and a loop comes back at the place it would have reached.
            const bool audible = gain > 0.0f;
            std::size_t done = 0;
            while (done < total) {
                // Copies up to the end of the buffer or of the clip, whichever comes first. A
                // 300-frame loop in a 512-frame buffer runs 300 frames, wraps, then runs 212. n is
                // at least 1 because play() refuses empty clips and position is reset on reaching
                // the end; otherwise this loop would hang.
                const std::size_t n = std::min(total - done, length - v.position);
                if (audible) {
                    const std::int16_t* src = clip.data() + v.position;
                    float* dst = stereo_out + 2 * done;
                    for (std::size_t i = 0; i < n; ++i) {
                        dst[2 * i] += src[i] * left;
                        dst[2 * i + 1] += src[i] * right;
                    }
                }
                v.position += n;
                done += n;
                if (v.position >= length) {
                    if (!v.loop) {
                        release(v);
                        break;
                    }
                    v.position = 0;
                }
            }
        }
    }
    // Limiting needs no shared state, so it runs after the lock is dropped.
    for (std::size_t i = 0; i < 2 * total; ++i) stereo_out[i] = soft_limit(stereo_out[i]);
}

}  // namespace ef
