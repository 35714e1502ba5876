/*
 * Builds a mono 16-bit WAV file from a float clip entirely in memory, header first and samples
 * after it, then writes it to disk in one call.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace ef {
namespace {

// WAV is little-endian regardless of host byte order.
void put16(std::vector<char>& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}
void tag(std::vector<char>& b, const char* t) { b.insert(b.end(), t, t + 4); }

}  // namespace

bool write_wav(const std::string& path, std::span<const float> clip, int sample_rate) {
    const auto data_bytes = static_cast<std::uint32_t>(clip.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sample_rate);
    std::vector<char> b;
    b.reserve(44 + data_bytes);
    tag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field, so the 44 header bytes count as 36.
    put32(b, 36 + data_bytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    tag(b, "data");
    put32(b, data_bytes);
    for (float s : clip) {
        // NaN has to be replaced before the clamp, which would pass it on to lround. Full scale is
        // symmetric: 1.0 becomes 32767 and -1.0 becomes -32767, so -32768 is never written.
        const float c = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

}  // namespace ef
