#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_program.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/render_types.h"
#include "platform/render/shadow_map.h"
#include "platform/render/texture_registry.h"

namespace ef {

// Draws a SceneView into the currently bound target: sky, shadowed instanced
// meshes, then blended particles.
class ScenePass {
public:
    ScenePass() = default;
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    bool init(GlApi api, int shadow_map_size, std::string& error);
    // `bind_target` rebinds the colour target after the shadow pass.
    template <typename BindTarget>
    void draw(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats,
              BindTarget&& bind_target) {
        prepare_instances(view);
        draw_shadows(view, stats);
        bind_target();
        draw_main(view, target_size, textures, stats);
    }

private:
    struct ParticleInstance {
        glm::vec4 pos_size;
        glm::vec4 colour;
        float rotation;
    };
    struct Group {
        MeshKind mesh;
        TextureId texture;
        std::size_t first;
        int count;
        int casters;  // leading instances that cast shadows
    };
    void prepare_instances(const SceneView& view);
    void draw_shadows(const SceneView& view, FrameStats& stats);
    void draw_main(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats);
    void draw_particles(const SceneView& view, const glm::mat4& view_proj, TextureRegistry& textures,
                        FrameStats& stats);
    void set_sky_uniforms(GlProgram& p, const SceneView& view) const;

    GlProgram mesh_program_, shadow_program_, sky_program_, particle_program_;
    std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
    ShadowMap shadow_map_;
    unsigned instance_buffer_ = 0, empty_vao_ = 0;
    unsigned particle_vao_ = 0, particle_corner_vbo_ = 0, particle_instance_vbo_ = 0;
    std::vector<MeshInstance> instances_;
    std::vector<Group> groups_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> particle_order_;
    std::vector<ParticleInstance> particle_data_;
    glm::mat4 light_view_proj_{1.0f};
    bool shadows_drawn_ = false;
    std::size_t instance_capacity_ = 0, particle_capacity_ = 0;
};

}  // namespace ef
