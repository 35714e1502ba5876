/*
 * Paints the built-in sprites on the CPU by evaluating a shape function at each pixel centre,
 * measured from the middle of the image. Circle, ring and rounded rectangle compute a signed
 * distance in pixels, negative inside, which coverage turns into alpha; the vignette and soft dot
 * map the radius to alpha directly. The buffer starts at 255, so only alpha has to be written for
 * the white sprites.
 */
#include "platform/render/sprite_painter.h"

#include <algorithm>
#include <cmath>

namespace ef {
namespace {

// A pixel centred on the edge gets 0.5, one half a pixel inside gets 1 and one half a pixel
// outside gets 0.
float coverage(float signed_distance_px) { return std::clamp(0.5f - signed_distance_px, 0.0f, 1.0f); }

}  // namespace

std::vector<std::uint8_t> paint_builtin_sprite(BuiltinSprite sprite, int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - half, dy = y + 0.5f - half;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = 1.0f;
            switch (sprite) {
                case BuiltinSprite::White: a = 1.0f; break;
                // The radius stops one pixel short of the border, so the antialiased ramp ends
                // inside the image.
                case BuiltinSprite::Circle: a = coverage(r - (half - 1.0f)); break;
                case BuiltinSprite::Ring: {
                    float thickness = size * 0.08f;
                    // At size 128 the band is 10.24 thick around radius 57.88, so it spans 52.76
                    // to 63.
                    float mid = half - 1.0f - thickness * 0.5f;
                    a = coverage(std::abs(r - mid) - thickness * 0.5f);
                    break;
                }
                case BuiltinSprite::RoundedRect: {
                    float radius = size * 0.25f;
                    // Measured from an inner box shrunk by the radius; at size 128 that box
                    // reaches 31 from the centre and the radius 32 restores the edge at 63.
                    float qx = std::abs(dx) - (half - 1.0f - radius);
                    float qy = std::abs(dy) - (half - 1.0f - radius);
                    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                              std::max(qy, 0.0f) * std::max(qy, 0.0f));
                    float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
                    a = coverage(d);
                    break;
                }
                case BuiltinSprite::Vignette: {
                    // Elliptical once stretched over the screen; full strength only in the corners.
                    float t = std::clamp((r / half - 0.35f) / 0.6f, 0.0f, 1.0f);
                    // Smoothstep is flat at both ends, so the fade shows no ring where it starts.
                    a = t * t * (3.0f - 2.0f * t);
                    break;
                }
                case BuiltinSprite::SoftDot: {
                    float t = std::clamp(r / half, 0.0f, 1.0f);
                    a = (1.0f - t) * (1.0f - t);  // falls to zero at the rim, no visible square
                    break;
                }
            }
            if (sprite == BuiltinSprite::Vignette) {
                // The colour lives in the sprite: a white tint keeps it red.
                px[(static_cast<size_t>(y) * size + x) * 4 + 0] = 200;
                px[(static_cast<size_t>(y) * size + x) * 4 + 1] = 16;
                px[(static_cast<size_t>(y) * size + x) * 4 + 2] = 12;
            }
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return px;
}

}  // namespace ef
