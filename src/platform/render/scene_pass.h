#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_program.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/mesh_programs.h"
#include "platform/render/render_types.h"
#include "platform/render/shadow_map.h"
#include "platform/render/still_tracker.h"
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

    // Builds what nearly every picture needs; the rest is built on first use.
    bool init(GlApi api, int shadow_map_size, std::string& error);
    // Builds and checks the programs init left for first use.
    bool finish_setup(std::string& error);
    // `bind_target` rebinds the colour target after the shadow pass.
    template <typename BindTarget>
    void draw(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats,
              BindTarget&& bind_target) {
        prepare_instances(view, target_size);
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
        int still_casters;   // leading instances whose shadows live in the still map
        int moving_casters;  // the next ones, drawn over a copy of it every frame
        // Copies of the instances the camera can see, after all groups' own: the camera passes
        // draw only these, the shadow passes everything.
        std::size_t visible_first;
        int visible_count;
        // Curved kinds: the last of those, small on screen, drawn with the coarse mesh, and the
        // last of these, a few pixels wide, with the tiny one.
        int visible_coarse;
        int visible_tiny;
        // Pre-passed kinds: the last of those, small on screen, left out of the pre-pass.
        int visible_small;
    };
    struct Bounds {
        glm::vec3 min{0.0f}, max{0.0f};
    };
    void prepare_instances(const SceneView& view, glm::ivec2 target_size);
    void draw_shadows(const SceneView& view, FrameStats& stats);
    void draw_still_shadows(const SceneView& view, FrameStats& stats);
    void draw_moving_shadows(const SceneView& view, FrameStats& stats);
    // The group's visible instances, each detail with its mesh.
    void draw_group(const Group& g, FrameStats& stats);
    void draw_instances(const Group& g, const GpuMesh& mesh, std::size_t first, int count, FrameStats& stats);
    // Kinds laid into the depth pre-pass: few triangles over much of the screen.
    static bool depth_first(MeshKind kind);
    // Their visible instances but the small ones, with the bound program (the depth pre-pass).
    void draw_depth_first(FrameStats& stats);
    void draw_main(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures, FrameStats& stats);
    void draw_particles(const SceneView& view, const glm::mat4& view_proj, TextureRegistry& textures,
                        FrameStats& stats);
    void set_mesh_uniforms(GlProgram& p, const SceneView& view, const glm::mat4& view_proj) const;
    // Light-space box of the instances [first, first + count) of every group, from `pick`.
    template <typename Pick>
    bool light_space_bounds(const glm::mat4& light_view, Pick&& pick, Bounds& out) const;

    GlApi api_ = GlApi::Core33;
    MeshPrograms mesh_programs_;
    GlProgram depth_program_, shadow_program_, sky_program_, particle_program_;
    std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
    // Coarser curved meshes for what is small on screen; the tiny ones also draw the shadow maps,
    // where a texel is a few centimetres wide and only the outline counts.
    std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> coarse_meshes_, tiny_meshes_;
    std::array<Bounds, kMeshKindCount> mesh_bounds_;
    // A shadow map with what the mesh shader needs to read it.
    struct ShadowSource {
        const ShadowMap* map = nullptr;
        glm::mat4 view_proj{1.0f};
        glm::vec2 bias{0.0f};  // depth units: flat, added at grazing light
        float fade = 0.0f;     // edge fade of a camera-fitted map
    };
    // The still map with the moving casters drawn over a copy of it. Two take turns, so a frame can
    // read the one drawn the frame before while it draws the other.
    struct FrameMap {
        ShadowMap map;
        ShadowSource drawn;
        bool over_still = false;  // drawn over the still map (not fitted to the camera)
        // Holds the still map plus the movers whose texels `mover_rects` lists: restoring those is
        // enough to draw over it again (the whole map is copied otherwise).
        bool holds_still = false;
        std::vector<glm::ivec4> mover_rects;  // room for kMaxMoverRects + 1 from the start
        std::uint64_t frame = 0;  // the shadow frame that drew it (0: never)
    };
    static constexpr std::size_t kMaxMoverRects = 256;
    // Brings a frame map back to the still map (whole, or only where its movers drew).
    void restore_still_copy(FrameMap& f);
    // Still casters are drawn into their own map when that set changes; each frame with moving
    // casters copies it into a frame map and draws them over the copy.
    ShadowMap still_map_;
    std::array<FrameMap, 2> frame_maps_;
    int frame_next_ = 0;
    std::uint64_t shadow_frame_ = 0;
    ShadowSource shadow_in_use_;
    StillTracker still_;
    unsigned instance_buffer_ = 0, empty_vao_ = 0;
    unsigned particle_vao_ = 0, particle_corner_vbo_ = 0, particle_instance_vbo_ = 0;
    std::vector<MeshInstance> instances_;
    std::vector<Group> groups_;
    std::vector<std::size_t> order_;
    std::vector<std::uint8_t> caster_class_;  // per item: 0 still caster, 1 moving caster, 2 none
    std::vector<std::size_t> particle_order_;
    std::vector<ParticleInstance> particle_data_;
    glm::mat4 still_view_proj_{1.0f};
    glm::vec2 still_bias_{0.0f};
    glm::vec3 still_light_dir_{0.0f};
    bool still_valid_ = false, still_any_ = false, still_changed_ = false, still_redrawn_ = false, shadows_on_ = false;
    std::size_t instance_capacity_ = 0, particle_capacity_ = 0;
};

}  // namespace ef
