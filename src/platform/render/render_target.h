#pragma once

#include <glm/glm.hpp>

namespace ef {

// Off-screen colour+depth target for the 3D picture, optionally multisampled
// (drawn into the MSAA buffers, then resolved into a plain texture).
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Recreates buffers only when size or sample request changed.
    bool ensure(glm::ivec2 size, int requested_samples);
    void bind_for_drawing() const;
    // Resolves if needed and scales the picture onto the window framebuffer.
    void present(glm::ivec2 window_size) const;

    glm::ivec2 size() const { return size_; }
    int samples() const { return samples_; }

private:
    void release();
    glm::ivec2 size_{0};
    int requested_ = -1;
    int samples_ = 0;
    unsigned msaa_fbo_ = 0, msaa_colour_ = 0, msaa_depth_ = 0;
    unsigned fbo_ = 0, colour_tex_ = 0, depth_ = 0;
};

}  // namespace ef
