#pragma once

#include <array>
#include <cstdint>

#include "platform/physics/physics_defs.h"

namespace ef::phys {

// Symmetric 32x32 table of which layers collide. All pairs collide by default.
class LayerMatrix {
public:
    LayerMatrix();

    void set(std::uint32_t a, std::uint32_t b, bool collide);
    bool collides(std::uint32_t a, std::uint32_t b) const;
    // Layers that collide with `layer`.
    LayerMask row(std::uint32_t layer) const;
    // Layers that collide with any layer in `layers`.
    LayerMask row_union(LayerMask layers) const;

private:
    std::array<LayerMask, kLayerCount> rows_;
};

}  // namespace ef::phys
