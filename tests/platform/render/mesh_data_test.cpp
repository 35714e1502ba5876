/*
 * Builds each mesh kind on the CPU through build_mesh and checks the triangles themselves, with no
 * window or renderer. The table test runs every shape at every detail level; its case carries the
 * expected box and volume, and one pass over vertices and one over triangles gather what is
 * compared with them. The two plain tests then compare index counts between detail levels and pin
 * the normals of the open surfaces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/render/mesh_data.h"

namespace ef {
namespace {

struct MeshCase {
    MeshKind kind;
    const char* name;
    glm::vec3 min, max;
    bool closed;
    float volume;  // analytic volume of the smooth shape; low-poly is a bit less
};

class MeshTable : public ::testing::TestWithParam<std::tuple<MeshCase, MeshDetail>> {};

// Every detail: the culling bounds are taken from the full mesh, so a coarse one must fill the same box.
TEST_P(MeshTable, BoundsWindingAndNormals) {
    const MeshCase& c = std::get<0>(GetParam());
    MeshData m = build_mesh(c.kind, std::get<1>(GetParam()));
    ASSERT_FALSE(m.indices.empty());
    // The triangle loop below reads i + 1 and i + 2, so a count that is not a multiple of three
    // would run past the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);

    // Start inside out, so the first vertex replaces both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << c.name << " axis " << a;
        EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << c.name << " axis " << a;
    }

    // Each triangle and the origin span a tetrahedron of signed volume a·(b×d)/6, and over a
    // closed outward surface these add up to the enclosed volume. For the unit box each face adds
    // 1 × 0.5 / 3 = 1/6, and six faces give 1.
    double volume = 0.0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& d = m.vertices[m.indices[i + 2]];
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        glm::vec3 geometric = glm::normalize(glm::cross(b.position - a.position, d.position - a.position));
        // Flat shading: all three corners carry the face normal, which agrees with CCW winding.
        for (const auto* v : {&a, &b, &d}) EXPECT_GT(glm::dot(v->normal, geometric), 0.999f) << c.name;
        // The closed shapes are convex and centred on the origin, so an outward normal points the
        // same way as the face's centroid. The plane and quad pass through the origin, where the
        // dot product would be zero.
        if (c.closed) {
            glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(geometric, centroid), 0.0f) << c.name << " inward face " << i / 3;
        }
        volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0;
    }
    if (c.closed) {
        const MeshDetail detail = std::get<1>(GetParam());
        // Flat facets cut inside a curved surface, so coarser meshes may lose more: a tiny sphere
        // must keep 0.75 of about 0.524, or 0.393.
        EXPECT_GT(volume, c.volume * (detail == MeshDetail::Tiny ? 0.75 : detail == MeshDetail::Coarse ? 0.8 : 0.85))
            << c.name;
        // The small margin is for rounding, since the box fills its analytic volume exactly.
        EXPECT_LE(volume, c.volume * 1.0001) << c.name;
    }
}

constexpr float kPi = 3.14159265f;

// The capsule is a cylinder of radius 0.5 and length 1 between two half spheres: about 0.785 +
// 0.524 = 1.309.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, MeshTable,
    ::testing::Combine(::testing::Values(
        MeshCase{MeshKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 1.0f},
        MeshCase{MeshKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 4.0f / 3.0f * kPi * 0.125f},
        MeshCase{MeshKind::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true,
                 kPi * 0.25f + 4.0f / 3.0f * kPi * 0.125f},
        MeshCase{MeshKind::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, kPi * 0.25f * 2.0f},
        MeshCase{MeshKind::Plane, "plane", {-5, 0, -5}, {5, 0, 5}, false, 0},
        MeshCase{MeshKind::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 0}),
                       ::testing::Values(MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny)),
    [](const auto& info) {
        // Test names must be unique within the suite, so the detail is appended, as in "box_tiny".
        const MeshDetail d = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (d == MeshDetail::Tiny ? "_tiny" : d == MeshDetail::Coarse ? "_coarse" : "_full");
    });

TEST(MeshDetailLevels, CoarseHalvesCurvedKindsAndKeepsFlatOnes) {
    for (MeshKind k : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
        const std::size_t full = build_mesh(k, MeshDetail::Full).indices.size();
        const std::size_t coarse = build_mesh(k, MeshDetail::Coarse).indices.size();
        const std::size_t tiny = build_mesh(k, MeshDetail::Tiny).indices.size();
        // Whole-number form of "at most 70%": 1000 full indices allow 700 coarse ones.
        EXPECT_LE(coarse * 10, full * 7) << int(k);
        // Fewer rings only: a cylinder has none to lose.
        if (k == MeshKind::Cylinder) EXPECT_EQ(tiny, coarse);
        else EXPECT_LE(tiny * 10, coarse * 7) << int(k);
    }
    for (MeshKind k : {MeshKind::Box, MeshKind::Plane, MeshKind::Quad})
        for (MeshDetail d : {MeshDetail::Coarse, MeshDetail::Tiny})
            EXPECT_EQ(build_mesh(k, d).indices.size(), build_mesh(k).indices.size()) << int(k);
}

TEST(MeshFacing, OpenSurfacesFaceTheirDocumentedSide) {
    for (const auto& v : build_mesh(MeshKind::Plane).vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    for (const auto& v : build_mesh(MeshKind::Quad).vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
}

}  // namespace
}  // namespace ef
