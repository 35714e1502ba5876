/*
 * Generates the vertices and indices of the built-in mesh kinds. Round kinds describe a profile of
 * radius and height, which lathe revolves into triangles; flat-sided kinds are put together from
 * quads. Triangles and quads don't share vertices with their neighbours, because each carries its
 * own face normal. The order of corners decides both the normal and the front face, so it must
 * stay counter-clockwise seen from outside.
 */
#include "platform/render/mesh_data.h"

#include <cmath>

namespace ef {
namespace {

constexpr float kPi = 3.14159265358979f;

void add_triangle(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  const glm::vec2& ua, const glm::vec2& ub, const glm::vec2& uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Where a ring has shrunk to the axis two corners coincide and the cross product vanishes, so
    // normalising it would divide by zero.
    if (len < 1e-7f) return;  // pole slivers of a lathe
    n /= len;
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Corners in counter-clockwise order seen from the front.
void add_quad(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
              const glm::vec3& d) {
    // Only a, b and c give the normal, so d must lie in their plane and the first three corners
    // must not be in line.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: centre axis and two in-plane axes whose cross product points out.
    const glm::vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : axes) {
        // For the +x face c is (0.5, 0, 0), u is (0, 0, -0.5) and v is (0, 0.5, 0), so the first
        // corner is (0.5, -0.5, 0.5).
        glm::vec3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
        add_quad(m, c - u - v, c + u - v, c + u + v, c - u + v);
    }
    return m;
}

// Revolves a bottom-to-top profile of (radius, y) points around the y axis.
MeshData lathe(const std::vector<glm::vec2>& profile, int segments) {
    MeshData m;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * kPi * s / segments, a1 = 2.0f * kPi * (s + 1) / segments;
        // The negated sine makes a, b, c counter-clockwise from outside for a profile that runs
        // upwards. Flipping it, or the profile, would turn the mesh inside out.
        glm::vec2 d0{std::cos(a0), -std::sin(a0)}, d1{std::cos(a1), -std::sin(a1)};
        float u0 = float(s) / segments, u1 = float(s + 1) / segments;
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            glm::vec2 p = profile[i], q = profile[i + 1];
            // v follows the point index, not the length of the span: the three spans of the
            // cylinder each get a third, caps included. A profile of fewer than two points never
            // gets here.
            float v0 = float(i) / (profile.size() - 1), v1 = float(i + 1) / (profile.size() - 1);
            glm::vec3 a{p.x * d0.x, p.y, p.x * d0.y}, b{p.x * d1.x, p.y, p.x * d1.y};
            glm::vec3 c{q.x * d1.x, q.y, q.x * d1.y}, d{q.x * d0.x, q.y, q.x * d0.y};
            add_triangle(m, a, b, c, {u0, v0}, {u1, v0}, {u1, v1});
            add_triangle(m, a, c, d, {u0, v0}, {u1, v1}, {u0, v1});
        }
    }
    return m;
}

std::vector<glm::vec2> arc(glm::vec2 centre, float r, float from, float to, int steps) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * i / steps;
        pts.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    // Rounding can make the cosine at -kPi / 2 slightly negative, which would put the bottom pole
    // across the axis.
    pts.front().x = std::max(pts.front().x, 0.0f);
    return pts;
}

// Segment counts stay multiples of four and ring counts even, so every detail reaches the full
// radius on both axes and keeps the same bounds.
struct LatheSteps {
    int segments, rings;
};
LatheSteps lathe_steps(MeshDetail detail) {
    switch (detail) {
        case MeshDetail::Coarse: return {8, 6};
        case MeshDetail::Tiny: return {8, 4};
        case MeshDetail::Full: break;
    }
    return {12, 8};
}

MeshData sphere(MeshDetail detail) {
    // Each segment loses one triangle at either pole, so Full gives 12 * (8 * 2 - 2) = 168
    // triangles, Coarse 80 and Tiny 48.
    const LatheSteps s = lathe_steps(detail);
    return lathe(arc({0, 0}, 0.5f, -kPi / 2, kPi / 2, s.rings), s.segments);
}

MeshData capsule(MeshDetail detail) {
    const LatheSteps s = lathe_steps(detail);
    // The lower arc ends and the upper one begins at radius 0.5, so the span joining them becomes
    // the straight wall from y = -0.5 to 0.5.
    auto profile = arc({0, -0.5f}, 0.5f, -kPi / 2, 0.0f, s.rings / 2);
    auto top = arc({0, 0.5f}, 0.5f, 0.0f, kPi / 2, s.rings / 2);
    profile.insert(profile.end(), top.begin(), top.end());
    return lathe(profile, s.segments);
}

MeshData cylinder(MeshDetail detail) {
    // The first and last spans keep y fixed and run from or to the axis, which makes the flat
    // caps.
    return lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, lathe_steps(detail).segments);
}

MeshData plane() {
    MeshData m;
    // This order makes the normal point to +y, so the front face is the upper side.
    add_quad(m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
    return m;
}

MeshData quad() {
    MeshData m;
    add_quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
    return m;
}

}  // namespace

MeshData build_mesh(MeshKind kind, MeshDetail detail) {
    switch (kind) {
        case MeshKind::Box: return box();
        case MeshKind::Sphere: return sphere(detail);
        case MeshKind::Capsule: return capsule(detail);
        case MeshKind::Cylinder: return cylinder(detail);
        case MeshKind::Plane: return plane();
        case MeshKind::Quad: return quad();
    }
    // Reached only for a value outside the enum; the mesh is then empty.
    return {};
}

}  // namespace ef
