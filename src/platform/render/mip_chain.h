#pragma once
// Mipmap levels made on the CPU: a software GL driver builds glGenerateMipmap from a shader it
// must compile first, which costs more at start than the few small textures the game makes.
#include <cstdint>
#include <vector>

namespace ef {

// The next smaller level of an RGBA8 image (each side halved, at least 1): every texel is the
// rounded mean of the 2x2 (or, at an odd edge, 1x2, 2x1) block it covers. `out_w`/`out_h` get
// the new size; `out` is resized to fit.
void next_mip_level(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out, int& out_w, int& out_h);

}  // namespace ef
