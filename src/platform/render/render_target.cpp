/*
 * Owns the GL buffers the 3D picture is drawn into and copies the result to the window. ensure
 * must build them before drawing or presenting; it makes a plain framebuffer and, when samples are
 * asked for, a multisampled one beside it. A non-zero msaa_fbo_ then steers the other methods:
 * drawing goes there, and presenting resolves it into the plain one first. Every call, the
 * destructor included, needs the GL context current.
 */
#include "platform/render/render_target.h"

#include <epoxy/gl.h>

namespace ef {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    GLuint rbs[3] = {msaa_colour_, msaa_depth_, depth_};
    // GL ignores zero names here, so buffers that were never made need no check.
    glDeleteRenderbuffers(3, rbs);
    if (colour_tex_) glDeleteTextures(1, &colour_tex_);
    msaa_fbo_ = msaa_colour_ = msaa_depth_ = fbo_ = colour_tex_ = depth_ = 0;
}

bool RenderTarget::ensure(glm::ivec2 size, int requested_samples) {
    // Compares the request, not the samples obtained: on a driver limited to 2, a request for 4
    // leaves samples_ at 2, and comparing that would rebuild every frame.
    if (size == size_ && requested_samples == requested_ && fbo_) return true;
    release();
    size_ = size;
    requested_ = requested_samples;
    samples_ = 0;

    glGenTextures(1, &colour_tex_);
    glBindTexture(GL_TEXTURE_2D, colour_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, which
    // would leave it incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_tex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    int want = requested_samples > max_samples ? max_samples : requested_samples;
    if (ok && want > 0) {
        glGenRenderbuffers(1, &msaa_colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_colour_);
        // Colour keeps the texture's RGBA8 format because ES refuses to resolve between different
        // formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, size.x, size.y);
        GLint got = 0;
        // The driver may allocate more samples than asked, so the real count is read back, while
        // the colour buffer is still the bound one.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
        glGenRenderbuffers(1, &msaa_depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &msaa_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            samples_ = got;
        } else {
            // Fall back to no MSAA rather than a black screen.
            glDeleteFramebuffers(1, &msaa_fbo_);
            // With these names back at zero and samples_ still 0, drawing and presenting use the
            // plain framebuffer.
            GLuint rbs[2] = {msaa_colour_, msaa_depth_};
            glDeleteRenderbuffers(2, rbs);
            msaa_fbo_ = msaa_colour_ = msaa_depth_ = 0;
        }
    }
    // Leaves the window bound, so bind_for_drawing must follow before the scene is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void RenderTarget::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_ ? msaa_fbo_ : fbo_);
    glViewport(0, 0, size_.x, size_.y);
}

void RenderTarget::present(glm::ivec2 window_size) const {
    if (msaa_fbo_) {
        // ES cannot scale while resolving, so resolve at native size first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes nearest copies texels exactly; linear smooths the picture when it is
    // stretched or shrunk.
    const GLenum filter = size_ == window_size ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window_size.x, window_size.y, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ef
