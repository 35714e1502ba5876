#pragma once

#include <span>
#include <string>

namespace ef {

// Writes a mono 16-bit PCM WAV, for listening to synthesised clips.
// Samples outside [-1, 1] are clamped. Returns false on I/O failure.
bool write_wav(const std::string& path, std::span<const float> clip, int sample_rate = 44100);

}  // namespace ef
