#include "platform/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <epoxy/gl.h>

#include "platform/render/shader_sources.h"
#include "platform/render/sky_uniforms.h"
#include "platform/render/view_frustum.h"

namespace ef {
namespace {

// A curved mesh whose radius covers fewer pixels than these is drawn coarse, or tiny: either
// outline strays from the full one's by under a pixel there (8 segments: 0.08 of the radius).
constexpr float kCoarseBelowPixels = 12.0f;
constexpr float kTinyBelowPixels = 6.0f;
// A box, plane or quad whose radius covers fewer pixels than this is left out of the depth
// pre-pass: its vertex work would be paid twice to spare little shading.
constexpr float kPrePassFromPixels = 24.0f;

// Grows a streaming buffer geometrically and orphans it each frame.
void stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

}  // namespace

ScenePass::~ScenePass() {
    GLuint bufs[3] = {instance_buffer_, particle_corner_vbo_, particle_instance_vbo_};
    glDeleteBuffers(3, bufs);
    GLuint vaos[2] = {empty_vao_, particle_vao_};
    glDeleteVertexArrays(2, vaos);
}

bool ScenePass::init(GlApi api, int shadow_map_size, std::string& error) {
    api_ = api;
    mesh_programs_.init(api);
    if (!depth_program_.build(api, shaders::kDepthVertex, shaders::kShadowFragment, error) ||
        !shadow_program_.build(api, shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !sky_program_.build(api, shaders::kSkyVertex, shaders::kSkyFragment, error))
        return false;
    for (FrameMap& f : frame_maps_) f.mover_rects.reserve(kMaxMoverRects + 1);
    if (!still_map_.create(shadow_map_size) || !frame_maps_[0].map.create(shadow_map_size) ||
        !frame_maps_[1].map.create(shadow_map_size)) {
        error = "shadow map framebuffer incomplete";
        return false;
    }
    glGenBuffers(1, &instance_buffer_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = build_mesh(static_cast<MeshKind>(k));
        Bounds& b = mesh_bounds_[k];
        b.min = glm::vec3(1e30f);
        b.max = glm::vec3(-1e30f);
        for (const auto& v : data.vertices) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        meshes_[k] = std::make_unique<GpuMesh>();
        meshes_[k]->upload(data, instance_buffer_);
        coarse_meshes_[k] = std::make_unique<GpuMesh>();
        coarse_meshes_[k]->upload(build_mesh(static_cast<MeshKind>(k), MeshDetail::Coarse), instance_buffer_);
        tiny_meshes_[k] = std::make_unique<GpuMesh>();
        tiny_meshes_[k]->upload(build_mesh(static_cast<MeshKind>(k), MeshDetail::Tiny), instance_buffer_);
    }
    glGenVertexArrays(1, &empty_vao_);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_corner_vbo_);
    glGenBuffers(1, &particle_instance_vbo_);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_corner_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint loc = 1; loc <= 3; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return true;
}

void ScenePass::prepare_instances(const SceneView& view, glm::ivec2 target_size) {
    const auto& items = view.items;
    shadows_on_ = view.sun.shadows && view.sun.intensity > 0.0f;
    caster_class_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        const bool still = still_.observe(d.id, d.mesh, d.model);
        caster_class_[i] = !d.cast_shadows ? 2 : still ? 0 : 1;
    }
    still_changed_ = still_.end_frame();

    order_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order_[i] = i;
    // The index breaks ties, keeping scene order within a group without stable_sort's scratch buffer.
    auto key = [&](std::size_t i) {
        const DrawItem& d = items[i];
        return std::make_tuple(static_cast<int>(d.mesh), d.texture, caster_class_[i], i);
    };
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });

    instances_.clear();
    groups_.clear();
    for (std::size_t i : order_) {
        const DrawItem& d = items[i];
        if (static_cast<int>(d.mesh) >= kMeshKindCount) continue;
        if (groups_.empty() || groups_.back().mesh != d.mesh || groups_.back().texture != d.texture)
            groups_.push_back({d.mesh, d.texture, instances_.size(), 0, 0, 0, 0, 0, 0, 0, 0});
        Group& g = groups_.back();
        ++g.count;
        if (caster_class_[i] == 0) ++g.still_casters;
        if (caster_class_[i] == 1) ++g.moving_casters;
        glm::mat3 m3(d.model);
        // Inverse-transpose keeps normals right under non-uniform scale.
        glm::mat3 nm = std::abs(glm::determinant(m3)) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
        instances_.push_back({d.model, {nm[0], nm[1], nm[2]}, glm::vec4(to_linear(glm::vec3(d.colour)), d.colour.a),
                              d.unlit ? 1.0f : 0.0f});
    }
    // What lies outside the view still casts shadows into it, but costs the camera passes nothing.
    const float aspect = target_size.y > 0 ? float(target_size.x) / float(target_size.y) : 1.0f;
    const ViewFrustum frustum(view.camera.projection(aspect) * view.camera.view());
    // Screen pixels a metre covers a metre away, along the vertical.
    const float pixels_per_radian =
        0.5f * static_cast<float>(target_size.y) / std::tan(glm::radians(view.camera.fov_y_degrees) * 0.5f);
    instances_.reserve(instances_.size() * 2);
    for (Group& g : groups_) {
        const Bounds& local = mesh_bounds_[static_cast<int>(g.mesh)];
        g.visible_first = instances_.size();
        for (std::size_t i = g.first; i < g.first + static_cast<std::size_t>(g.count); ++i)
            if (frustum.box_visible(instances_[i].model, local.min, local.max)) instances_.push_back(instances_[i]);
        g.visible_count = static_cast<int>(instances_.size() - g.visible_first);
        g.visible_coarse = g.visible_tiny = g.visible_small = 0;
        const glm::vec3 eye = view.camera.position;
        auto dist2 = [&](const MeshInstance& m) {
            const glm::vec3 d = glm::vec3(m.model[3]) - eye;
            return glm::dot(d, d);
        };
        // The squared radius on screen in pixels, times the squared distance.
        auto pixels2 = [&](const MeshInstance& m) {
            const float r = 0.5f * std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])),
                                             glm::length(glm::vec3(m.model[2]))});
            return r * r * pixels_per_radian * pixels_per_radian;
        };
        const auto begin = instances_.begin() + static_cast<std::ptrdiff_t>(g.visible_first);
        if (depth_first(g.mesh)) {
            // Nearest first; the small ones go last, drawn nearest first in the lit pass.
            auto small = [&](const MeshInstance& m) { return pixels2(m) < kPrePassFromPixels * kPrePassFromPixels * dist2(m); };
            std::sort(begin, instances_.end(), [&](const MeshInstance& a, const MeshInstance& b) {
                return std::make_pair(small(a), dist2(a)) < std::make_pair(small(b), dist2(b));
            });
            g.visible_small = static_cast<int>(std::count_if(begin, instances_.end(), small));
        } else {
            // Nearest first; those that cover few pixels go last and take a coarser mesh.
            // 0 full, 1 coarse, 2 tiny.
            auto detail = [&](const MeshInstance& m) {
                const float p2 = pixels2(m);
                const float d2 = dist2(m);
                return p2 < kTinyBelowPixels * kTinyBelowPixels * d2 ? 2 : p2 < kCoarseBelowPixels * kCoarseBelowPixels * d2 ? 1 : 0;
            };
            std::sort(begin, instances_.end(), [&](const MeshInstance& a, const MeshInstance& b) {
                return std::make_pair(detail(a), dist2(a)) < std::make_pair(detail(b), dist2(b));
            });
            for (auto it = begin; it != instances_.end(); ++it) {
                const int level = detail(*it);
                g.visible_coarse += level >= 1;
                g.visible_tiny += level == 2;
            }
        }
    }
    stream(instance_buffer_, instance_capacity_, instances_.data(), instances_.size() * sizeof(MeshInstance));
}

template <typename Pick>
bool ScenePass::light_space_bounds(const glm::mat4& light_view, Pick&& pick, Bounds& out) const {
    bool any = false;
    out.min = glm::vec3(1e30f);
    out.max = glm::vec3(-1e30f);
    for (const Group& g : groups_) {
        auto [first, count] = pick(g);
        const Bounds& local = mesh_bounds_[static_cast<int>(g.mesh)];
        for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i) {
            const glm::mat4 m = light_view * instances_[i].model;
            for (int c = 0; c < 8; ++c) {
                glm::vec3 corner((c & 1) ? local.max.x : local.min.x, (c & 2) ? local.max.y : local.min.y,
                                 (c & 4) ? local.max.z : local.min.z);
                glm::vec3 p(m * glm::vec4(corner, 1.0f));
                out.min = glm::min(out.min, p);
                out.max = glm::max(out.max, p);
            }
            any = true;
        }
    }
    return any;
}

void ScenePass::draw_shadows(const SceneView& view, FrameStats& stats) {
    shadow_in_use_ = {};
    ++shadow_frame_;
    if (!shadows_on_) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // planes and quads are single-sided but still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadow_program_.use();
    const glm::vec3 dir = glm::normalize(view.sun.direction);
    still_redrawn_ = false;
    if (still_changed_ || !still_valid_ || dir != still_light_dir_) draw_still_shadows(view, stats);
    int moving = 0;
    for (const Group& g : groups_) moving += g.moving_casters;
    if (moving > 0) draw_moving_shadows(view, stats);
    else if (still_any_) shadow_in_use_ = {&still_map_, still_view_proj_, still_bias_, 0.0f};
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ScenePass::draw_still_shadows(const SceneView& view, FrameStats& stats) {
    for (FrameMap& f : frame_maps_) f.holds_still = f.over_still = false;
    still_redrawn_ = true;
    still_light_dir_ = glm::normalize(view.sun.direction);
    const glm::mat4 light_view = ShadowMap::light_view(still_light_dir_);
    Bounds b;
    still_any_ = light_space_bounds(light_view, [](const Group& g) { return std::make_pair(g.first, g.still_casters); }, b);
    still_valid_ = true;
    ++stats.still_shadow_redraws;
    if (!still_any_) return;
    // A margin of a metre keeps edge texels inside; depth reaches further so low receivers compare.
    b.min -= glm::vec3(1.0f, 1.0f, 4.0f);
    b.max += glm::vec3(1.0f, 1.0f, 4.0f);
    still_view_proj_ = ShadowMap::fit_box(light_view, b.min, b.max);
    const float texel_m = std::max(b.max.x - b.min.x, b.max.y - b.min.y) / static_cast<float>(still_map_.size());
    still_bias_ = glm::vec2(1.35f, 4.5f) * texel_m / (b.max.z - b.min.z);
    still_map_.begin();
    shadow_program_.set("u_light_view_proj", still_view_proj_);
    for (const Group& g : groups_) {
        if (g.still_casters == 0) continue;
        const GpuMesh& mesh = *tiny_meshes_[static_cast<int>(g.mesh)];
        mesh.draw_instanced(g.first, g.still_casters);
        ++stats.draw_calls;
        stats.triangles += g.still_casters * mesh.index_count() / 3;
    }
}

void ScenePass::draw_moving_shadows(const SceneView& view, FrameStats& stats) {
    FrameMap& target = frame_maps_[frame_next_];
    const FrameMap& previous = frame_maps_[1 - frame_next_];
    frame_next_ = 1 - frame_next_;
    if (still_any_) {
        // Over a copy of the still map, in its frame: one map to sample, one tap a pixel.
        target.drawn = {&target.map, still_view_proj_, still_bias_, 0.0f};
        target.over_still = true;
        restore_still_copy(target);
        target.map.begin(false);
    } else {
        // Nothing has settled yet (a level's first frames): everything near the camera, as it moves.
        const float radius = view.sun.shadow_distance * 0.6f;
        const float texel_m = 2.0f * radius / static_cast<float>(target.map.size());
        target.drawn = {&target.map, target.map.fit(view.camera, view.sun.direction, view.sun.shadow_distance),
                        glm::vec2(1.35f, 4.5f) * texel_m / (4.5f * radius), 0.15f};
        target.over_still = target.holds_still = false;
        target.map.begin();
    }
    shadow_program_.set("u_light_view_proj", target.drawn.view_proj);
    for (const Group& g : groups_) {
        if (g.moving_casters == 0) continue;
        const GpuMesh& mesh = *tiny_meshes_[static_cast<int>(g.mesh)];
        mesh.draw_instanced(g.first + g.still_casters, g.moving_casters);
        ++stats.draw_calls;
        stats.triangles += g.moving_casters * mesh.index_count() / 3;
    }
    target.frame = shadow_frame_;
    // Reading the map drawn last frame lets a CPU rasteriser draw this one while the lit pass is
    // still being set up, instead of finishing it first; moving shadows trail their casters by a
    // frame. Only while both lie over the same still map: a level's first frames, and any frame
    // whose still set changed, read their own.
    const bool lagged = target.over_still && previous.over_still && !still_redrawn_ && previous.frame + 1 == shadow_frame_;
    shadow_in_use_ = lagged ? previous.drawn : target.drawn;
}

void ScenePass::restore_still_copy(FrameMap& f) {
    if (!f.holds_still) {
        f.map.copy_from(still_map_);
    } else {
        for (const glm::ivec4& r : f.mover_rects) f.map.copy_rect_from(still_map_, r);
    }
    // This frame's movers, in map texels with a margin for rasterisation at their edges.
    f.mover_rects.clear();
    const int size = still_map_.size();
    long area = 0;
    for (const Group& g : groups_) {
        const Bounds& local = mesh_bounds_[static_cast<int>(g.mesh)];
        for (std::size_t i = g.first + g.still_casters; i < g.first + g.still_casters + g.moving_casters; ++i) {
            const glm::mat4 m = still_view_proj_ * instances_[i].model;
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? local.max.x : local.min.x, (c & 2) ? local.max.y : local.min.y,
                                       (c & 4) ? local.max.z : local.min.z);
                const glm::vec2 p = glm::vec2(m * glm::vec4(corner, 1.0f)) * 0.5f + 0.5f;
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const glm::ivec4 r(std::clamp(static_cast<int>(std::floor(lo.x * size)) - 2, 0, size),
                               std::clamp(static_cast<int>(std::floor(lo.y * size)) - 2, 0, size),
                               std::clamp(static_cast<int>(std::ceil(hi.x * size)) + 2, 0, size),
                               std::clamp(static_cast<int>(std::ceil(hi.y * size)) + 2, 0, size));
            if (r.z <= r.x || r.w <= r.y) continue;
            area += static_cast<long>(r.z - r.x) * (r.w - r.y);
            // One past the most kept says "copy it whole" as well; the list never outgrows its room.
            if (f.mover_rects.size() <= kMaxMoverRects) f.mover_rects.push_back(r);
        }
    }
    // Past a quarter of the map or many pieces, one whole copy next time is cheaper.
    f.holds_still = f.mover_rects.size() <= kMaxMoverRects && area <= static_cast<long>(size) * size / 4;
}

void ScenePass::set_mesh_uniforms(GlProgram& p, const SceneView& view, const glm::mat4& view_proj) const {
    set_sky_uniforms(p, view);
    p.set("u_view_proj", view_proj);
    p.set("u_shadow_view_proj", shadow_in_use_.view_proj);
    p.set("u_shadow_fade", shadow_in_use_.fade);
    p.set("u_shadow_bias", shadow_in_use_.bias);
    p.set("u_amb_sky", to_linear(view.ambient_sky));
    p.set("u_amb_ground", to_linear(view.ambient_ground));
    p.set("u_cam_pos", view.camera.position);
    p.set("u_fog_range", glm::vec2(view.fog.start, std::max(view.fog.end, view.fog.start + 1e-3f)));
    p.set("u_tex", 0);
    p.set("u_shadow_map", 1);
}

void ScenePass::draw_instances(const Group& g, const GpuMesh& mesh, std::size_t first, int count, FrameStats& stats) {
    if (count <= 0) return;
    // Planes and quads are one-sided surfaces that are often seen from behind.
    const bool two_sided = g.mesh == MeshKind::Quad || g.mesh == MeshKind::Plane;
    if (two_sided) glDisable(GL_CULL_FACE);
    mesh.draw_instanced(first, count);
    if (two_sided) glEnable(GL_CULL_FACE);
    ++stats.draw_calls;
    stats.triangles += count * mesh.index_count() / 3;
}

void ScenePass::draw_group(const Group& g, FrameStats& stats) {
    const int kind = static_cast<int>(g.mesh);
    const int near = g.visible_count - g.visible_coarse;
    const int mid = g.visible_coarse - g.visible_tiny;
    draw_instances(g, *meshes_[kind], g.visible_first, near, stats);
    draw_instances(g, *coarse_meshes_[kind], g.visible_first + static_cast<std::size_t>(near), mid, stats);
    draw_instances(g, *tiny_meshes_[kind], g.visible_first + static_cast<std::size_t>(near + mid), g.visible_tiny, stats);
}

bool ScenePass::depth_first(MeshKind kind) {
    return kind == MeshKind::Box || kind == MeshKind::Plane || kind == MeshKind::Quad;
}

void ScenePass::draw_depth_first(FrameStats& stats) {
    for (const Group& g : groups_)
        if (depth_first(g.mesh))
            draw_instances(g, *meshes_[static_cast<int>(g.mesh)], g.visible_first, g.visible_count - g.visible_small, stats);
}

void ScenePass::draw_main(const SceneView& view, glm::ivec2 target_size, TextureRegistry& textures,
                          FrameStats& stats) {
    const float aspect = target_size.y > 0 ? float(target_size.x) / float(target_size.y) : 1.0f;
    const glm::mat4 view_proj = view.camera.projection(aspect) * view.camera.view();

    const glm::vec3 clear = view.sky.horizon;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Depth first, colour second: on a CPU rasteriser shading is the cost, and this way each
    // pixel is lit once however the meshes overlap. Curved meshes stay out of the pre-pass: they
    // have ten to a hundred times the triangles of the flat kinds over a small part of the screen,
    // and their vertex work (one thread on a CPU rasteriser) would be paid twice for little overdraw.
    glDepthFunc(GL_LESS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depth_program_.use();
    depth_program_.set("u_view_proj", view_proj);
    draw_depth_first(stats);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const unsigned features = (shadow_in_use_.map ? MeshPrograms::kShadowed : 0u) |
                              (view.fog.enabled ? MeshPrograms::kFogged : 0u);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_in_use_.map ? shadow_in_use_.map->texture() : still_map_.texture());
    glActiveTexture(GL_TEXTURE0);
    // Untextured groups first, then textured ones: one variant each, its uniforms set once.
    for (const bool textured : {false, true}) {
        GlProgram* program = nullptr;
        TextureId bound = ~TextureId(0);
        for (const Group& g : groups_) {
            if ((g.texture != 0) != textured || g.visible_count == 0) continue;
            if (!program) {
                std::string error;  // finish_setup checked the variants that bracket this one
                program = mesh_programs_.get(features | (textured ? MeshPrograms::kTextured : 0u), error);
                if (!program) break;
                program->use();
                set_mesh_uniforms(*program, view, view_proj);
            }
            if (g.texture != bound) {
                glBindTexture(GL_TEXTURE_2D, textures.gl_name(g.texture));
                bound = g.texture;
            }
            // What the pre-pass left out writes its own depth, nearest first, so little is shaded
            // twice; small flat ones go before the pre-passed ones, which then skip what they hide.
            glDepthMask(GL_TRUE);
            if (depth_first(g.mesh)) {
                const int big = g.visible_count - g.visible_small;
                draw_instances(g, *meshes_[static_cast<int>(g.mesh)], g.visible_first + static_cast<std::size_t>(big),
                               g.visible_small, stats);
                glDepthMask(GL_FALSE);
                draw_instances(g, *meshes_[static_cast<int>(g.mesh)], g.visible_first, big, stats);
            } else {
                draw_group(g, stats);
                glDepthMask(GL_FALSE);
            }
            stats.instances += g.visible_count;
        }
    }

    // The sky last, only where no mesh stands (it sits at the far plane).
    if (view.sky.gradient) {
        glDisable(GL_CULL_FACE);
        sky_program_.use();
        set_sky_uniforms(sky_program_, view);
        sky_program_.set("u_inv_view_proj", glm::inverse(view_proj));
        sky_program_.set("u_cam_pos", view.camera.position);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draw_calls;
    }
    glDepthMask(GL_TRUE);
    draw_particles(view, view_proj, textures, stats);
    glBindVertexArray(0);
}

bool ScenePass::finish_setup(std::string& error) {
    return mesh_programs_.check(error) &&
           particle_program_.ensure(api_, shaders::kParticleVertex, shaders::kParticleFragment, error);
}

void ScenePass::draw_particles(const SceneView& view, const glm::mat4& view_proj, TextureRegistry& textures,
                               FrameStats& stats) {
    const auto& ps = view.particles;
    if (ps.empty()) return;
    std::string error;  // a failure was told by finish_setup; the sprites are left out then
    if (!particle_program_.ensure(api_, shaders::kParticleVertex, shaders::kParticleFragment, error)) return;
    const glm::vec3 fwd = view.camera.forward();
    const glm::vec3 eye = view.camera.position;
    // Alpha sprites back to front, then additive ones (order-free) in texture runs.
    std::vector<std::size_t>& order = particle_order_;
    order.resize(ps.size());
    for (std::size_t i = 0; i < ps.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& pa = ps[a];
        const auto& pb = ps[b];
        if (pa.blend != pb.blend) return pa.blend == ParticleBlend::Alpha;
        if (pa.blend == ParticleBlend::Additive) return pa.texture < pb.texture;
        return glm::dot(pa.position - eye, fwd) > glm::dot(pb.position - eye, fwd);
    });
    std::vector<ParticleInstance>& data = particle_data_;
    data.clear();
    for (std::size_t i : order) data.push_back({glm::vec4(ps[i].position, ps[i].size), ps[i].colour, ps[i].rotation});

    glBindVertexArray(particle_vao_);
    stream(particle_instance_vbo_, particle_capacity_, data.data(), data.size() * sizeof(ParticleInstance));
    const GLsizei stride = sizeof(ParticleInstance);

    particle_program_.use();
    particle_program_.set("u_view_proj", view_proj);
    particle_program_.set("u_cam_right", view.camera.right());
    particle_program_.set("u_cam_up", view.camera.up());
    particle_program_.set("u_cam_pos", eye);
    particle_program_.set("u_fog_colour_gamma", view.fog.colour);
    particle_program_.set("u_fog_range", glm::vec2(view.fog.start, std::max(view.fog.end, view.fog.start + 1e-3f)));
    particle_program_.set("u_fog_on", view.fog.enabled ? 1 : 0);
    particle_program_.set("u_tex", 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const TextureId dot = textures.builtin(BuiltinSprite::SoftDot);

    std::size_t start = 0;
    while (start < order.size()) {
        const auto& first = ps[order[start]];
        std::size_t end = start + 1;
        while (end < order.size() && ps[order[end]].blend == first.blend && ps[order[end]].texture == first.texture)
            ++end;
        const bool additive = first.blend == ParticleBlend::Additive;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        particle_program_.set("u_additive", additive ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, textures.gl_name(first.texture ? first.texture : dot));
        const std::size_t base = start * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(ParticleInstance, pos_size)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(ParticleInstance, colour)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(ParticleInstance, rotation)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(end - start));
        ++stats.draw_calls;
        start = end;
    }
    stats.particles += static_cast<int>(ps.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace ef
