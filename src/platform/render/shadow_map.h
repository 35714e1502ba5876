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
    void begin(bool clear = true) const;  // binds, sets viewport and clears depth
    // Takes the other map's depth (same size): the base that moving casters are drawn over.
    void copy_from(const ShadowMap& other) const;
    // The texels [x0, x1) x [y0, y1) of `other` (same size) into this map.
    void copy_rect_from(const ShadowMap& other, const glm::ivec4& rect) const;
    unsigned texture() const { return texture_; }
    int size() const { return size_; }

    // The sun's view, anchored at the origin so fits and snapping happen in a stable frame.
    static glm::mat4 light_view(const glm::vec3& light_direction);
    // Orthographic light matrix over a light-view box (xy across, z along the view's -z).
    static glm::mat4 fit_box(const glm::mat4& light_view, const glm::vec3& min, const glm::vec3& max);

    // Orthographic light matrix covering `distance` metres in front of the camera,
    // snapped to whole texels so shadows do not crawl as the camera moves.
    glm::mat4 fit(const ViewCamera& camera, const glm::vec3& light_direction, float distance) const;

private:
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace ef
