/*
 * Checks box culling against a camera's view-projection matrix in two ways. A random sweep
 * compares box_visible with points sampled in each box and fails if a box with a visible point is
 * dropped, while a table of hand-placed boxes pins down both answers.
 */
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/view_camera.h"
#include "platform/render/view_frustum.h"

namespace ef {
namespace {

glm::mat4 view_proj(const ViewCamera& c) { return c.projection(16.0f / 9.0f) * c.view(); }

// Tests in clip space, before the divide by w, so a point behind the camera, whose w is negative,
// fails instead of being mirrored into the view.
bool point_inside(const glm::mat4& vp, const glm::vec3& p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return c.w > 0.0f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w;
}

// A box any of whose points the camera sees is never thrown out, whatever its scale, rotation and
// place; sampled over the box's volume.
TEST(ViewFrustum, NeverDropsABoxTheCameraSees) {
    // The fixed seed repeats the same boxes from run to run, so a reported box number can be found
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), scale(0.05f, 25.0f), angle(-3.1f, 3.1f), unit(-1, 1);
    ViewCamera cam = ViewCamera::look_at({1, 2, 3}, {4, 1, -8});
    cam.far_plane = 60.0f;
    const glm::mat4 vp = view_proj(cam);
    const ViewFrustum frustum(vp);
    int seen = 0, culled = 0;
    for (int n = 0; n < 3000; ++n) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {pos(rng), pos(rng) * 0.3f, pos(rng)});
        // A zero axis would normalise to NaN; the small offset keeps the sum away from it.
        m = glm::rotate(m, angle(rng), glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)) + 1e-3f));
        m = glm::scale(m, {scale(rng), scale(rng) * 0.2f, scale(rng) * 0.1f});
        bool any_inside = false;
        // Steps 0 to 6 divided by 6, less 0.5, run from -0.5 to 0.5: a grid of 343 points that
        // includes the corners, ending at the first one inside.
        for (int i = 0; i <= 6 && !any_inside; ++i)
            for (int j = 0; j <= 6 && !any_inside; ++j)
                for (int k = 0; k <= 6 && !any_inside; ++k)
                    any_inside = point_inside(vp, glm::vec3(m * glm::vec4(glm::vec3(i, j, k) / 6.0f - 0.5f, 1.0f)));
        const bool kept = frustum.box_visible(m, glm::vec3(-0.5f), glm::vec3(0.5f));
        // Only this direction is an error: a kept box without a visible sample may still show a
        // sliver between grid points.
        if (any_inside) {
            EXPECT_TRUE(kept) << "box " << n;
            ++seen;
        }
        culled += !kept;
    }
    // Both counts guard against an empty pass, where no box was seen or every box was kept.
    EXPECT_GT(seen, 100);
    EXPECT_GT(culled, 1000) << "most random boxes lie outside the view; culling must throw them out";
}

TEST(ViewFrustum, ThrowsOutWhatLiesWhollyOutside) {
    ViewCamera cam;  // at the origin, looking down -z
    cam.far_plane = 100.0f;
    const ViewFrustum frustum(view_proj(cam));
    struct Case {
        const char* name;
        glm::vec3 centre;
        glm::vec3 size;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, -10}, {1, 1, 1}, true},
        {"behind", {0, 0, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, -110}, {1, 1, 1}, false},
        {"far to the left", {-40, 0, -10}, {1, 1, 1}, false},
        // Its centre is far outside, but its long side reaches into the view.
        {"long wall from the left", {-40, 0, -10}, {70, 1, 1}, true},
        {"around the camera", {0, 0, 0}, {0.05f, 50, 50}, true},
    };
    for (const auto& c : cases) {
        // The long wall spans x from -40 - 35 = -75 to -40 + 35 = -5, while the small box at the
        // same centre ends at -39.5.
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), c.centre), c.size);
        EXPECT_EQ(frustum.box_visible(m, glm::vec3(-0.5f), glm::vec3(0.5f)), c.visible) << c.name;
    }
}

}  // namespace
}  // namespace ef
