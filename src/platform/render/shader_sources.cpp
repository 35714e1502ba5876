/*
 * Holds the GLSL source of the sky, mesh, shadow, depth, particle and UI programs as constant
 * strings. None has a #version line, and several test EF_ defines that they do not set, so both
 * have to be put in front when a program is built. The mesh and sky fragments paste in the same
 * EF_SKY_GLSL text, so fully fogged geometry takes the colour the sky has in that direction. Those
 * two work in linear light and encode with to_gamma at the end, while the particle and UI
 * fragments write their blended colours unconverted. Attribute locations and uniform names are a
 * contract with the C++ code that feeds them.
 */
#include "platform/render/shader_sources.h"

namespace ef::shaders {

// Shared by the sky and by fog so distant geometry melts into the gradient.
// Colours arrive linear; outputs are encoded with gamma 2.2 at the end. No pow and no branches:
// a CPU rasteriser runs both sides of every branch and pays a polynomial for each pow.
#define EF_SKY_GLSL                                                                    \
    "uniform vec3 u_sky_zenith;\n"                                                     \
    "uniform vec3 u_sky_horizon;\n"                                                    \
    "uniform vec3 u_fog_colour;\n"                                                     \
    "uniform vec3 u_to_sun;\n"                                                         \
    "uniform vec3 u_sun_colour;\n"                                                     \
    "uniform float u_sun_glow;\n"                                                      \
    "uniform int u_sky_gradient;\n"                                                    \
    "vec3 sky_colour(vec3 d, float disc) {\n"                                          \
    "  float up = max(d.y, 0.0);\n"                                                    \
    "  float rise = min(0.8608 * sqrt(up) + 0.1435 * up, 1.0);\n"  /* up^0.55 within 0.01 */ \
    "  vec3 above = mix(u_sky_horizon, u_sky_zenith, rise);\n"                         \
    "  vec3 below = mix(u_sky_horizon, u_fog_colour, smoothstep(0.0, 0.2, -d.y));\n"  \
    "  vec3 c = d.y >= 0.0 ? above : below;\n"                                         \
    "  float s = max(dot(d, u_to_sun), 0.0);\n"                                        \
    "  float s2 = s * s;\n"                                                            \
    "  c += u_sun_colour * u_sun_glow * (0.35 * s2 * s2 * s2 + disc * 4.0 * smoothstep(0.9985, 0.9992, s));\n" \
    "  return u_sky_gradient != 0 ? c : u_sky_horizon;\n"                              \
    "}\n"                                                                              \
    /* c^(1/2.2) within 1.1/255 from two square roots. */                              \
    "vec3 to_gamma(vec3 c) {\n"                                                        \
    "  c = clamp(c, 0.0, 1.0);\n"                                                      \
    "  vec3 r = sqrt(c);\n"                                                            \
    "  return c + 0.94833 * (r - c) + 0.09853 * (sqrt(r) - c);\n"                     \
    "}\n"

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec3 i_n0;
layout(location = 8) in vec3 i_n1;
layout(location = 9) in vec3 i_n2;
layout(location = 10) in vec4 i_colour;
layout(location = 11) in float i_unlit;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_view_proj;
uniform vec3 u_to_sun;
uniform vec3 u_cam_pos;
// The depth pre-pass computes the same position the same way, so LEQUAL finds equal depths.
invariant gl_Position;
out vec3 v_from_eye;
out vec2 v_light;
out vec2 v_uv;
out vec4 v_colour;
out float v_unlit;
out vec3 v_shadow_pos;
void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  v_from_eye = w.xyz - u_cam_pos;
  // Every primitive is flat-shaded (one normal per face), so the light terms are exact per vertex.
  vec3 n = normalize(mat3(i_n0, i_n1, i_n2) * a_normal);
  v_light = vec2(dot(n, u_to_sun), n.y);
  v_uv = a_uv;
  // Instance colours arrive linear already: one pow per instance on the CPU, not per pixel.
  v_colour = i_colour;
  v_unlit = i_unlit;
  // Orthographic light views: no divide, so map coordinates interpolate exactly.
  v_shadow_pos = (u_shadow_view_proj * w).xyz * 0.5 + 0.5;
  gl_Position = u_view_proj * w;
}
)";

// Variants by define, so a pixel pays only for what its draw uses: EF_TEXTURED, EF_SHADOWED,
// EF_FOGGED.
const char* const kMeshFragment = EF_SKY_GLSL R"(
in vec3 v_from_eye;
in vec2 v_light;  // the face's normal: its cosine to the sun, its height
in vec2 v_uv;
in vec4 v_colour;
in float v_unlit;
in vec3 v_shadow_pos;
#ifdef EF_TEXTURED
uniform sampler2D u_tex;
#endif
#ifdef EF_SHADOWED
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_fade;  // edge fade width in map uv (0: the map covers the level)
uniform vec2 u_shadow_bias;   // depth units: flat, added at grazing light
#endif
uniform vec3 u_amb_sky;
uniform vec3 u_amb_ground;
#ifdef EF_FOGGED
uniform vec2 u_fog_range;
#endif
out vec4 o_colour;

#ifdef EF_SHADOWED
float shadow_factor(float slope) {
  vec3 p = v_shadow_pos;
  p.z -= u_shadow_bias.x + u_shadow_bias.y * slope;
  // One bilinear compare tap (2x2 texels): four cost a fifth of a frame on a CPU rasteriser and
  // only soften edges that are a few centimetres wide already.
  float lit = texture(u_shadow_map, p);
  // A camera-fitted map fades out toward its rim; one fitted to the level has nothing there.
  vec2 edge = abs(p.xy - 0.5) * 2.0;
  float fade = clamp((max(edge.x, edge.y) - 1.0) / max(u_shadow_fade, 1e-4) + 1.0, 0.0, 1.0);
  return p.z > 1.0 ? 1.0 : mix(lit, 1.0, fade);
}
#endif

void main() {
  vec3 base = v_colour.rgb;
#ifdef EF_TEXTURED
  base *= pow(texture(u_tex, v_uv).rgb, vec3(2.2));
#endif
  // Two-sided planes and quads seen from behind face the other way.
  vec2 l = gl_FrontFacing ? v_light : -v_light;
  float ndl = max(l.x, 0.0);
#ifdef EF_SHADOWED
  ndl *= shadow_factor(1.0 - ndl);
#endif
  vec3 hemi = mix(u_amb_ground, u_amb_sky, l.y * 0.5 + 0.5);
  vec3 c = mix(base * (hemi + u_sun_colour * ndl), base, v_unlit);
#ifdef EF_FOGGED
  float d = length(v_from_eye);
  float f = smoothstep(u_fog_range.x, u_fog_range.y, d);
  c = mix(c, sky_colour(v_from_eye / max(d, 1e-4), 0.0), f);
#endif
  o_colour = vec4(to_gamma(c), 1.0);
}
)";

// Locations 0 and 3 to 6 mean the same as in kMeshVertex, so the same mesh and instance layout can
// feed both. u_light_view_proj has to be the matrix that the mesh program later gets as
// u_shadow_view_proj, or lookups land on the wrong texels. gl_Position needs no invariant here,
// because the mesh fragment compares these depths with a bias and not for equality.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0); }
)";

// The world position goes through w first and is then projected, term for term as in kMeshVertex,
// and both shaders declare gl_Position invariant. Folding the product into one expression, as
// kShadowVertex does, could round differently, and the later LEQUAL test would then drop pixels
// that should be visible.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
invariant gl_Position;
void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  gl_Position = u_view_proj * w;
}
)";

// Reads no varyings, so it links with kShadowVertex as well as kDepthVertex, neither of which
// writes one. The colour is a constant that goes nowhere when the framebuffer has no draw buffer,
// as in ShadowMap; depth comes from rasterisation alone, with no discard to hold back early depth
// tests.
const char* const kShadowFragment = R"(
out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";

// The far-plane point of each corner, homogeneous: with w = 1 on screen it interpolates exactly,
// so no pixel multiplies the inverse matrix.
const char* const kSkyVertex = R"(
uniform mat4 u_inv_view_proj;
out vec4 v_far;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Dividing by v_far.w gives the world point on the far plane, and the ray from the camera to it is
// normalised because sky_colour reads d.y as a height and its dot product with the sun as a
// cosine. For d.y = 0.25 the rise is 0.8608 * 0.5 + 0.1435 * 0.25 = 0.466; at d.y = 1 the sum is
// 1.0043, hence the min. The disc argument is 1 here and 0 in the mesh fog, so the sun's disc is
// not painted onto fogged geometry. The disc is full within about 2.3 degrees of the sun and gone
// by 3.1.
const char* const kSkyFragment = EF_SKY_GLSL R"(
in vec4 v_far;
uniform vec3 u_cam_pos;
out vec4 o_colour;
void main() {
  vec3 d = normalize(v_far.xyz / v_far.w - u_cam_pos);
  o_colour = vec4(to_gamma(sky_colour(d, 1.0)), 1.0);
}
)";

// Corners are expected in -0.5..0.5, since v_uv adds 0.5 to reach 0..1, and i_pos_size.w is
// therefore the full edge length. The corner is turned and scaled in 2D before it is laid along
// the camera's right and up axes, so the quad faces the camera and spins in its plane; the angle
// is in radians and turns right towards up. With size 2 and no rotation, corner (0.5, 0.5) lands
// one unit right and one unit up of the centre. The uv is not rotated, so the image turns with the
// quad.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_colour;
layout(location = 3) in float i_rotation;
uniform mat4 u_view_proj;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
uniform vec3 u_cam_pos;
out vec2 v_uv;
out vec4 v_colour;
out float v_dist;
void main() {
  float c = cos(i_rotation), s = sin(i_rotation);
  vec2 r = vec2(c * a_corner.x - s * a_corner.y, s * a_corner.x + c * a_corner.y) * i_pos_size.w;
  vec3 w = i_pos_size.xyz + u_cam_right * r.x + u_cam_up * r.y;
  v_uv = a_corner + 0.5;
  v_colour = i_colour;
  v_dist = distance(w, u_cam_pos);
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// Fog is mixed in the same encoded space as the particle colour, which is why it takes
// u_fog_colour_gamma and not the linear u_fog_colour. An additive particle mixed towards the fog
// colour would add fog light to the scene, so its alpha fades instead, which relies on a blend
// that scales the source by alpha. With a fog range of 10 to 30, a particle at distance 20 gets f
// = 0.5: half its alpha, or a colour halfway to the fog. The range needs x below y, as smoothstep
// is undefined otherwise.
const char* const kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
in float v_dist;
uniform sampler2D u_tex;
uniform vec3 u_fog_colour_gamma;
uniform vec2 u_fog_range;
uniform int u_fog_on;
uniform int u_additive;
out vec4 o_colour;
void main() {
  vec4 c = v_colour * texture(u_tex, v_uv);
  if (u_fog_on != 0) {
    float f = smoothstep(u_fog_range.x, u_fog_range.y, v_dist);
    if (u_additive != 0) c.a *= 1.0 - f;
    else c.rgb = mix(c.rgb, u_fog_colour_gamma, f);
  }
  o_colour = c;
}
)";

// Positions are in pixels with the origin at the bottom left: on a 1280x720 viewport (0, 0) maps
// to clip (-1, -1) and (640, 360) to the centre. a_local runs 0 to 1 over the rect and drives the
// fills: a horizontal amount of 0.25 keeps the left quarter, and a radial fill starts at the top
// and goes clockwise. a_fill and a_shape must be equal at all corners of a quad, so that
// interpolation leaves them constant. The locations match the attribute table in UiPass::init.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_fill;
layout(location = 5) in vec3 a_shape;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_colour;
out vec2 v_local;
out vec4 v_fill;
out vec3 v_shape;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_local = a_local;
  v_fill = a_fill;
  v_shape = a_shape;
  gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_fill: mode (1 horizontal, 2 vertical, 3 radial), amount, reversed, alpha-only texture.
// v_shape: rect width, height and corner radius in pixels.
// Variants by define: EF_UI_FILL (fill modes), EF_UI_ROUNDED (rounded corners); glyphs and plain
// sprites take neither, so they skip the atan and the corner distance.
// EF_UI_RIM draws a text's dark rim in one quad per glyph: eight taps of the glyph's coverage
// around the pixel, composited as eight offset copies laid over each other would be. There v_fill
// holds the glyph's uv box and v_shape.xy the rim's reach in uv.
const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
in vec2 v_local;
in vec4 v_fill;
in vec3 v_shape;
uniform sampler2D u_tex;
out vec4 o_colour;
#ifdef EF_UI_RIM
float coverage(vec2 uv) {
  vec2 lo = min(v_fill.xy, v_fill.zw), hi = max(v_fill.xy, v_fill.zw);
  bool inside = all(greaterThanEqual(uv, lo)) && all(lessThanEqual(uv, hi));
  return inside ? texture(u_tex, uv).r : 0.0;
}
void main() {
  vec2 o = v_shape.xy, d = o * 0.7071;
  float clear = (1.0 - v_colour.a * coverage(v_uv + vec2(o.x, 0.0))) * (1.0 - v_colour.a * coverage(v_uv - vec2(o.x, 0.0)));
  clear *= (1.0 - v_colour.a * coverage(v_uv + vec2(0.0, o.y))) * (1.0 - v_colour.a * coverage(v_uv - vec2(0.0, o.y)));
  clear *= (1.0 - v_colour.a * coverage(v_uv + d)) * (1.0 - v_colour.a * coverage(v_uv - d));
  clear *= (1.0 - v_colour.a * coverage(v_uv + vec2(d.x, -d.y))) * (1.0 - v_colour.a * coverage(v_uv - vec2(d.x, -d.y)));
  o_colour = vec4(v_colour.rgb, 1.0 - clear);
}
#else
void main() {
  vec4 t = texture(u_tex, v_uv);
  t = v_fill.w > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t;
  vec4 c = v_colour * t;
#ifdef EF_UI_FILL
  int mode = int(v_fill.x + 0.5);
  bool rev = v_fill.z > 0.5;
  float amount = v_fill.y;
  if (mode == 1) {
    if ((rev ? 1.0 - v_local.x : v_local.x) > amount) discard;
  } else if (mode == 2) {
    if ((rev ? 1.0 - v_local.y : v_local.y) > amount) discard;
  } else if (mode == 3) {
    vec2 d = v_local - 0.5;
    float a = atan(d.x, d.y);
    if (a < 0.0) a += 6.28318530718;
    float f = a / 6.28318530718;
    if (rev) f = 1.0 - f;
    if (amount <= 0.0 || f > amount) discard;
  }
#endif
#ifdef EF_UI_ROUNDED
  float r = v_shape.z;
  vec2 half_size = v_shape.xy * 0.5;
  vec2 q = abs((v_local - 0.5) * v_shape.xy) - (half_size - r);
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  c.a *= clamp(0.5 - dist, 0.0, 1.0);
#endif
  o_colour = c;
}
#endif
)";

#undef EF_SKY_GLSL

}  // namespace ef::shaders
