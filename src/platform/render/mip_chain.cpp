/*
 * Halves an RGBA image by averaging blocks of two by two pixels, for one mip level per call.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace ef {

// The output must not be the vector that rgba points into, since it is resized before the source
// is read.
void next_mip_level(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out, int& out_w, int& out_h) {
    out_w = std::max(w / 2, 1);
    out_h = std::max(h / 2, 1);
    out.resize(static_cast<std::size_t>(out_w) * out_h * 4);
    for (int y = 0; y < out_h; ++y) {
        // The clamp matters for a side of 1, where both samples fall on row 0.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < out_w; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const std::uint8_t* p[4] = {rgba + (static_cast<std::size_t>(y0) * w + x0) * 4,
                                        rgba + (static_cast<std::size_t>(y0) * w + x1) * 4,
                                        rgba + (static_cast<std::size_t>(y1) * w + x0) * 4,
                                        rgba + (static_cast<std::size_t>(y1) * w + x1) * 4};
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * out_w + x) * 4];
            // Adding 2 rounds to nearest: 1, 1, 2, 2 gives 8 / 4 = 2.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        }
    }
}

}  // namespace ef
