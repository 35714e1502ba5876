/*
 * Checks next_mip_level first on tiny RGBA images with averages worked out by hand, then by
 * feeding each level back in until one texel is left.
 */
#include "platform/render/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace ef {
namespace {

// Fills red in row order with opaque alpha, leaving green and blue at 0. The list must not hold
// more than w * h values.
std::vector<std::uint8_t> image(int w, int h, std::initializer_list<std::uint8_t> reds) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    size_t i = 0;
    for (std::uint8_t r : reds) {
        px[i * 4] = r;
        px[i * 4 + 3] = 255;
        ++i;
    }
    return px;
}

TEST(MipChain, HalvesEachSideAveragingTheBlocksItCovers) {
    struct Case {
        int w, h;
        std::vector<std::uint8_t> src;
        int out_w, out_h;
        std::vector<std::uint8_t> reds;
    };
    // In the 4x2 case the left block is (0 + 255 + 255 + 0) / 4 = 127.5, giving 128, and the right
    // is 101 / 4 = 25.25, giving 25. In the 3x1 case 100 and 200 give 150, and the third column
    // does not count.
    const Case cases[] = {
        // 2x2 blocks, rounded to nearest.
        {4, 2, image(4, 2, {0, 255, 10, 20, 255, 0, 30, 41}), 2, 1, {128, 25}},
        // An odd edge reuses its last row or column rather than reading past the image.
        {3, 1, image(3, 1, {100, 200, 40}), 1, 1, {150}},
        {1, 3, image(1, 3, {8, 16, 99}), 1, 1, {12}},
        {1, 1, image(1, 1, {77}), 1, 1, {77}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        int w = 0, h = 0;
        next_mip_level(c.src.data(), c.w, c.h, out, w, h);
        ASSERT_EQ(w, c.out_w) << c.w << "x" << c.h;
        ASSERT_EQ(h, c.out_h) << c.w << "x" << c.h;
        ASSERT_EQ(out.size(), static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < c.reds.size(); ++i) {
            EXPECT_EQ(out[i * 4], c.reds[i]) << c.w << "x" << c.h << " texel " << i;
            EXPECT_EQ(out[i * 4 + 1], 0);
            EXPECT_EQ(out[i * 4 + 3], 255) << "alpha averages like the colours";
        }
    }
}

TEST(MipChain, ChainOfA128SpriteEndsAtOneTexelHoldingTheMean) {
    // Half opaque white, half clear: every level down to 1x1 keeps the mean alpha.
    std::vector<std::uint8_t> src(128 * 128 * 4, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) src[(static_cast<size_t>(y) * 128 + x) * 4 + 3] = 255;
    std::vector<std::uint8_t> a, b(src);
    int w = 128, h = 128, levels = 0;
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        next_mip_level(b.data(), w, h, a, nw, nh);
        // The new level becomes the next source, while the old buffer is reused as output, so a
        // call never reads and writes the same one.
        a.swap(b);
        w = nw;
        h = nh;
        ++levels;
    }
    EXPECT_EQ(levels, 7);
    // The edge at x = 64 stays on a block boundary until the last step, which averages 255 and 0
    // to 127.5.
    EXPECT_NEAR(b[3], 128, 1);
}

}  // namespace
}  // namespace ef
