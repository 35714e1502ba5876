#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/view_camera.h"
#include "platform/render/palette.h"

namespace ef {

// 0 means "no texture" (plain colour).
using TextureId = std::uint32_t;

// Unit primitives: box 1x1x1 centred; sphere r 0.5; capsule and cylinder
// height 2, r 0.5 along y; plane 10x10 in xz facing +y; quad 1x1 in xy facing +z.
enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kMeshKindCount = 6;

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};  // sRGB, alpha ignored for opaque meshes
    TextureId texture = 0;
    bool cast_shadows = true;
    bool unlit = false;
    // Names the same scene object frame after frame (0: unknown, treated as moving), so the
    // shadows of what stays put are drawn once.
    std::uint64_t id = 0;
};

struct DirectionalLight {
    glm::vec3 direction{-0.5f, -0.45f, -0.35f};  // the way the light travels
    glm::vec3 colour = palette::sun_warm;
    float intensity = 1.0f;
    bool shadows = true;
    float shadow_distance = 40.0f;  // metres in front of the camera that get shadows
};

struct Fog {
    bool enabled = true;
    glm::vec3 colour = palette::fog_dusk;
    float start = 15.0f;
    float end = 90.0f;
};

// Vertical gradient behind everything; below the horizon it meets the fog colour.
struct Sky {
    bool gradient = true;  // false: flat clear with `horizon`
    glm::vec3 zenith = palette::sky_zenith;
    glm::vec3 horizon = palette::sky_horizon;
    float sun_glow = 0.6f;
};

enum class ParticleBlend : std::uint8_t { Alpha, Additive };

struct ParticleSprite {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world metres, full width
    glm::vec4 colour{1.0f};
    float rotation = 0.0f;  // radians in the screen plane
    ParticleBlend blend = ParticleBlend::Alpha;
    TextureId texture = 0;  // 0: built-in soft dot
};

// The held gun or item with the hands: drawn after the world over a cleared depth buffer, from
// the same eye with its own field of view and near plane, so it never sinks into walls and keeps
// its shape whatever the world's field of view.
struct ViewModelLayer {
    std::vector<DrawItem> items;
    float fov_y_degrees = 55.0f;
    float near_plane = 0.01f;
    float far_plane = 10.0f;
};

struct SceneView {
    ViewCamera camera;
    DirectionalLight sun;
    glm::vec3 ambient_sky = palette::ambient_sky;  // hemisphere ambient, lit from above
    glm::vec3 ambient_ground = palette::ambient_ground;
    Fog fog;
    Sky sky;
    std::vector<DrawItem> items;
    std::vector<ParticleSprite> particles;
    ViewModelLayer view_model;
};

struct RenderSettings {
    float render_scale = 1.0f;  // clamped to 0.1..2.0
    int msaa_samples = 0;       // 0, 2 or 4; others round down
};

// Vignette: clear in the middle, deep red toward the edges (the damage overlay tints it).
enum class BuiltinSprite : std::uint8_t { White, Circle, Ring, RoundedRect, SoftDot, Vignette };
inline constexpr int kBuiltinSpriteCount = 6;

struct FrameStats {
    int draw_calls = 0;
    int triangles = 0;  // every pass, shadows included
    int instances = 0;  // drawn by the camera, after throwing out what it cannot see
    int still_shadow_redraws = 0;  // frames redraw the still-caster shadow map only when that set changes
    int particles = 0;
    int ui_quads = 0;
};

}  // namespace ef
