#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace ef {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Flat-shaded triangle list with counter-clockwise front faces.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Coarse: the curved kinds with about half the triangles, for meshes small on screen. Tiny: the
// same outline from fewer rings (coarser facets, no wider a stray), for meshes a few pixels wide
// and for shadow maps, where only the outline counts. Flat kinds are the same at every detail.
enum class MeshDetail : std::uint8_t { Full, Coarse, Tiny };

MeshData build_mesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

}  // namespace ef
