#pragma once

#include <glm/glm.hpp>

#include "platform/render/view_camera.h"

namespace ef {

// Depth texture for the sun, compared in hardware (sampler2DShadow).
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool create(int size);
    void begin() const;  // binds, sets viewport and clears depth
    unsigned texture() const { return texture_; }
    int size() const { return size_; }

    // Orthographic light matrix covering `distance` metres in front of the camera,
    // snapped to whole texels so shadows do not crawl as the camera moves.
    glm::mat4 fit(const ViewCamera& camera, const glm::vec3& light_direction, float distance) const;

private:
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace ef
