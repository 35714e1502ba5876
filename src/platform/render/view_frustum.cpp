#include "platform/render/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace ef {

ViewFrustum::ViewFrustum(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns): clip-space -w <= x, y, z <= w.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        p = len > 0.0f ? p / len : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);  // a degenerate plane keeps all
    }
}

bool ViewFrustum::sphere_visible(const glm::vec3& centre, float radius) const {
    if (!std::isfinite(radius)) return true;
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

bool ViewFrustum::box_visible(const glm::mat4& model, const glm::vec3& local_min, const glm::vec3& local_max) const {
    const glm::vec3 centre = (local_min + local_max) * 0.5f;
    const glm::vec3 half = (local_max - local_min) * 0.5f;
    // Each axis of the box maps to a column of the model; the half-diagonal is at most the sum.
    const float radius = glm::length(glm::vec3(model[0]) * half.x) + glm::length(glm::vec3(model[1]) * half.y) +
                         glm::length(glm::vec3(model[2]) * half.z);
    return sphere_visible(glm::vec3(model * glm::vec4(centre, 1.0f)), radius);
}

}  // namespace ef
