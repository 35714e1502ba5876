#pragma once

#include <cstddef>

#include "platform/render/mesh_data.h"

namespace ef {

// Per-instance attributes as the mesh shaders read them (locations 3..11).
struct MeshInstance {
    glm::mat4 model;
    glm::vec3 normal_matrix[3];
    glm::vec4 colour;
    float unlit;
};

// Static vertex and index buffers plus a VAO wired to a shared instance buffer.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& data, unsigned instance_buffer);
    // Draws `count` instances starting at instance `first` of the bound instance buffer.
    void draw_instanced(std::size_t first, int count) const;
    int index_count() const { return index_count_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, instance_buffer_ = 0;
    int index_count_ = 0;
};

}  // namespace ef
