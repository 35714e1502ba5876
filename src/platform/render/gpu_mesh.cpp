/*
 * Puts a mesh into static GL buffers once and then draws ranges of instances from a buffer it
 * shares but doesn't own. The per-vertex layout is recorded in the VAO by upload, while the
 * per-instance pointers are set again in each draw_instanced call. So upload must run before the
 * first draw.
 */
#include "platform/render/gpu_mesh.h"

#include <epoxy/gl.h>

namespace ef {

GpuMesh::~GpuMesh() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
}

void GpuMesh::upload(const MeshData& data, unsigned instance_buffer) {
    instance_buffer_ = instance_buffer;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    // The VAO records the element buffer binding, so this must happen while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    // A divisor of 1 advances these nine inputs once per instance. Their pointers are left to
    // draw_instanced, since they depend on the first instance.
    for (GLuint loc = 3; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    index_count_ = static_cast<int>(data.indices.size());
}

void GpuMesh::draw_instanced(std::size_t first, int count) const {
    if (count <= 0) return;
    glBindVertexArray(vao_);
    // No base-instance draw in GL 3.3 / ES 3.0, so the instance pointers move instead.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // With first = 2, each pointer starts two whole instances into the buffer, so the shader's
    // instance 0 reads element 2.
    const std::size_t base = first * sizeof(MeshInstance);
    const GLsizei stride = sizeof(MeshInstance);
    // One attribute holds at most four floats, so the matrix takes four locations, 3 to 6, one per
    // column.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(MeshInstance, normal_matrix) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, colour)));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, unlit)));
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace ef
