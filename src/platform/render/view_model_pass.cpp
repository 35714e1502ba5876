/*
 * Draws the view-model items over the picture already in the target, as instanced meshes with a
 * lens of their own. init must run first: it makes the meshes and the one instance buffer they
 * share. Each draw sorts item indices, writes one instance per index in that order, then walks the
 * runs of equal mesh and texture, so a run's place in the order is also its place in the buffer.
 */
#include "platform/render/view_model_pass.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "platform/render/mesh_data.h"
#include "platform/render/shader_sources.h"
#include "platform/render/sky_uniforms.h"

namespace ef {

ViewModelPass::~ViewModelPass() {
    if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
}

bool ViewModelPass::init(GlApi api, std::string& error) {
    programs_.init(api);
    glGenBuffers(1, &instance_buffer_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        meshes_[k] = std::make_unique<GpuMesh>();
        // Each mesh is tied to the same instance buffer, which is why the buffer is generated
        // before the loop.
        meshes_[k]->upload(build_mesh(static_cast<MeshKind>(k)), instance_buffer_);
    }
    return true;
}

glm::mat4 ViewModelPass::view_proj(const SceneView& view, float aspect) {
    const ViewModelLayer& l = view.view_model;
    const glm::mat4 proj = glm::perspective(glm::radians(l.fov_y_degrees), aspect, l.near_plane, l.far_plane);
    return proj * view.camera.view();
}

void ViewModelPass::set_uniforms(GlProgram& p, const SceneView& view, float aspect) {
    set_sky_uniforms(p, view);
    p.set("u_view_proj", view_proj(view, aspect));
    p.set("u_shadow_view_proj", glm::mat4(1.0f));
    p.set("u_amb_sky", to_linear(view.ambient_sky));
    p.set("u_amb_ground", to_linear(view.ambient_ground));
    // The sampler reads texture unit 0, and draw binds textures without selecting a unit, so unit
    // 0 has to be active by then.
    p.set("u_tex", 0);
}

void ViewModelPass::draw(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats) {
    const auto& items = view.view_model.items;
    if (items.empty()) return;
    // Grouped by mesh and texture, one instanced draw each.
    std::vector<std::size_t>& order = order_;
    order.resize(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (items[a].mesh != items[b].mesh) return items[a].mesh < items[b].mesh;
        return items[a].texture < items[b].texture;
    });
    instances_.clear();
    for (std::size_t i : order) {
        const DrawItem& d = items[i];
        glm::mat3 m3(d.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1,
        // 1) gives (0.5, 1, 1). A flattened or tiny matrix has a determinant near zero and no
        // usable inverse, so the model's own axes serve instead.
        glm::mat3 nm = std::abs(glm::determinant(m3)) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
        instances_.push_back({d.model, {nm[0], nm[1], nm[2]}, glm::vec4(to_linear(glm::vec3(d.colour)), d.colour.a),
                              d.unlit ? 1.0f : 0.0f});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    const std::size_t bytes = instances_.size() * sizeof(MeshInstance);
    // Growth at least doubles: from 1000 bytes, a need of 1200 gives 2000 and a need of 3000 gives
    // 3000.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Passing null gives the buffer new storage each frame, so the upload need not wait for draws
    // still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    const float aspect = target_size.y > 0 ? float(target_size.x) / float(target_size.y) : 1.0f;
    // glClear obeys the depth mask; with writes off, the world's depth would stay and could hide
    // the items.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // No fog and no shadow map: untextured parts first, then textured ones, a variant each.
    for (const bool textured : {false, true}) {
        // Fetched at the first run that needs it, so a frame without such items skips the variant.
        // If it can't be had, the break gives up this variant only.
        GlProgram* program = nullptr;
        std::size_t first = 0;
        while (first < order.size()) {
            const DrawItem& d = items[order[first]];
            std::size_t end = first;
            // Three items of one mesh and texture followed by two of another give the runs (first
            // 0, count 3) and (first 3, count 2).
            while (end < order.size() && items[order[end]].mesh == d.mesh && items[order[end]].texture == d.texture)
                ++end;
            if ((d.texture != 0) == textured) {
                if (!program) {
                    std::string error;  // finish_setup checked both variants
                    program = programs_.get(textured ? MeshPrograms::kTextured : 0u, error);
                    if (!program) break;
                    program->use();
                    set_uniforms(*program, view, aspect);
                }
                glBindTexture(GL_TEXTURE_2D, textures.gl_name(d.texture));
                meshes_[static_cast<int>(d.mesh)]->draw_instanced(first, static_cast<int>(end - first));
                ++stats.draw_calls;
                stats.instances += static_cast<int>(end - first);
            }
            first = end;
        }
    }
    glBindVertexArray(0);
}

}  // namespace ef
