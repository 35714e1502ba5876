/*
 * Keeps one 32-bit row per layer, where bit b of row a says that the two collide; each write goes
 * to both rows, so the table stays symmetric and a lookup needs one row.
 */
#include "platform/physics/layer_matrix.h"

namespace ef::phys {

LayerMatrix::LayerMatrix() { rows_.fill(kAllLayers); }

void LayerMatrix::set(std::uint32_t a, std::uint32_t b, bool collide)
{
    if (a >= kLayerCount || b >= kLayerCount) return;
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

bool LayerMatrix::collides(std::uint32_t a, std::uint32_t b) const
{
    if (a >= kLayerCount || b >= kLayerCount) return false;
    return (rows_[a] >> b) & 1u;
}

LayerMask LayerMatrix::row(std::uint32_t layer) const
{
    return layer < kLayerCount ? rows_[layer] : 0u;
}

LayerMask LayerMatrix::row_union(LayerMask layers) const
{
    // Layers 0 and 2 (mask 5) give rows_[0] | rows_[2]; an empty mask gives 0.
    LayerMask out = 0;
    for (std::uint32_t i = 0; i < kLayerCount; ++i)
        if ((layers >> i) & 1u) out |= rows_[i];
    return out;
}

}  // namespace ef::phys
