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

// Coarse: the curved kinds with about half the triangles, for passes where a few centimetres of
// outline do not show (shadow maps); flat kinds are the same at every detail.
enum class MeshDetail : std::uint8_t { Full, Coarse };

MeshData build_mesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

}  // namespace ef
