/*
 * Writes a short clip to a temporary WAV file and reads the bytes back to check header fields and
 * 16-bit samples, then checks that a path in a missing folder is reported as failure.
 */
#include "platform/audio/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace ef {
namespace {

TEST(WavWriter, WritesHeaderAndClampedLittleEndianSamples) {
    const auto path = std::filesystem::temp_directory_path() / "ef_audio_wav_writer_test.wav";
    const std::vector<float> clip = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f};
    ASSERT_TRUE(write_wav(path.string(), clip, 22050));

    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    std::filesystem::remove(path);
    // Stops here on a wrong size, since the reads below index the bytes unchecked.
    ASSERT_EQ(b.size(), 44u + 2 * clip.size());
    // The top byte is widened before its shift, because 128 << 24 does not fit a signed int.
    auto u32 = [&](std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), 2 * clip.size());
    // 2.0 is clamped to 1.0, and 0.5 * 32767 = 16383.5 becomes 16384.
    const std::int16_t expected[] = {0, 32767, -32767, 32767, 16384};
    for (std::size_t i = 0; i < clip.size(); ++i) EXPECT_EQ(s16(44 + 2 * i), expected[i]) << i;
}

TEST(WavWriter, ReportsUnwritablePath) {
    EXPECT_FALSE(write_wav("/nonexistent_dir_for_ef_test/x.wav", std::vector<float>{0.0f}));
}

}  // namespace
}  // namespace ef
