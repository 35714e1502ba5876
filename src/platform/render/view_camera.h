/*
 * Holds a camera's pose and lens and turns them into view and projection matrices. Both are
 * computed afresh on each call, so fields may be changed freely in between.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ef {

// Identity rotation looks down -z with +y up (right-handed, GL clip space).
struct ViewCamera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_y_degrees = 70.0f;
    float near_plane = 0.1f;
    float far_plane = 300.0f;

    glm::vec3 forward() const { return rotation * glm::vec3(0.0f, 0.0f, -1.0f); }
    glm::vec3 up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
    glm::vec3 right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }

    // The conjugate is the inverse only for a unit quaternion, so rotation must stay normalized.
    // With no rotation and position (0, 0, 5), the world origin lands at (0, 0, -5), in front of
    // the camera.
    glm::mat4 view() const {
        return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
    }
    glm::mat4 projection(float aspect) const {
        return glm::perspective(glm::radians(fov_y_degrees), aspect, near_plane, far_plane);
    }

    // eye and target must differ, as a zero vector has no direction; looking along up_hint leaves
    // the roll undefined.
    static ViewCamera look_at(const glm::vec3& eye, const glm::vec3& target,
                          const glm::vec3& up_hint = {0.0f, 1.0f, 0.0f}) {
        ViewCamera c;
        c.position = eye;
        c.rotation = glm::quatLookAt(glm::normalize(target - eye), up_hint);
        return c;
    }
};

}  // namespace ef
