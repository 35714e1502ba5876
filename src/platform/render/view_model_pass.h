#pragma once
// Draws a SceneView's view-model layer into the bound target after the world: depth cleared, its
// own projection, the world's sun, ambient and sky light, no fog (it is at arm's length) and no
// shadow map (the world's would cut it at random).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_program.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/mesh_programs.h"
#include "platform/render/render_types.h"
#include "platform/render/texture_registry.h"

namespace ef {

class ViewModelPass {
public:
    ViewModelPass() = default;
    ~ViewModelPass();
    ViewModelPass(const ViewModelPass&) = delete;
    ViewModelPass& operator=(const ViewModelPass&) = delete;

    bool init(GlApi api, std::string& error);
    // Builds and checks the programs init left for first use.
    bool finish_setup(std::string& error) { return programs_.check(error); }
    void draw(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats);

    // The layer's view-projection: the world camera's pose with the layer's lens.
    static glm::mat4 view_proj(const SceneView& view, float aspect);

private:
    static void set_uniforms(GlProgram& p, const SceneView& view, float aspect);

    MeshPrograms programs_;
    std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
    unsigned instance_buffer_ = 0;
    std::size_t capacity_ = 0;
    std::vector<MeshInstance> instances_;
    std::vector<std::size_t> order_;
};

}  // namespace ef
