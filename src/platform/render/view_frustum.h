#pragma once

#include <array>

#include <glm/glm.hpp>

namespace ef {

// The six planes of a view-projection, for throwing out what the camera cannot see before it costs
// vertex work. Conservative: a sphere is kept unless it lies wholly outside one plane.
class ViewFrustum {
public:
    explicit ViewFrustum(const glm::mat4& view_proj);
    bool sphere_visible(const glm::vec3& centre, float radius) const;
    // The box [local_min, local_max] placed by `model` (any scale or shear), by its bounding sphere.
    bool box_visible(const glm::mat4& model, const glm::vec3& local_min, const glm::vec3& local_max) const;

private:
    std::array<glm::vec4, 6> planes_;  // inside where dot(xyz, p) + w >= 0, xyz of unit length
};

}  // namespace ef
