/*
 * Manages a square depth texture with its own framebuffer, and builds the orthographic matrices
 * used to render the sun's view into it. After create succeeds, begin directs drawing into the
 * map, or a copy fills it from another one. The static light_view gives the frame in which both
 * fit_box and fit place their volumes.
 */
#include "platform/render/shadow_map.h"

#include <cmath>

#include <epoxy/gl.h>

namespace ef {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::create(int size) {
    size_ = size;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits resolve well under a millimetre over a level's depth and halve what a copy moves.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; some
    // drivers otherwise report the framebuffer as incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void ShadowMap::begin(bool clear) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::copy_from(const ShadowMap& other) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, other.fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // Depth can only be blitted with GL_NEAREST. This map's framebuffer stays bound for drawing
    // and the other's for reading.
    glBlitFramebuffer(0, 0, other.size_, other.size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void ShadowMap::copy_rect_from(const ShadowMap& other, const glm::ivec4& r) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, other.fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

glm::mat4 ShadowMap::light_view(const glm::vec3& light_direction) {
    const glm::vec3 dir = glm::normalize(light_direction);
    // Within about 8 degrees of vertical the y axis is nearly parallel to the light, and lookAt's
    // cross product would shrink towards zero, so z serves as up.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::lookAt(glm::vec3(0.0f), dir, up);
}

glm::mat4 ShadowMap::fit_box(const glm::mat4& light_view, const glm::vec3& min, const glm::vec3& max) {
    // ortho takes distances along -z, so the z bounds swap and change sign: a box from z = -10 to
    // -2 gives near 2 and far 10.
    return glm::ortho(min.x, max.x, min.y, max.y, -max.z, -min.z) * light_view;
}

glm::mat4 ShadowMap::fit(const ViewCamera& camera, const glm::vec3& light_direction, float distance) const {
    const float radius = distance * 0.6f;
    const glm::vec3 centre = camera.position + camera.forward() * (distance * 0.45f);
    const glm::mat4 view = light_view(light_direction);
    glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
    // World size of one texel: distance 50 gives radius 30, and 60 / 2048 is about 0.0293. A
    // centre at x = 1.0 then snaps to 34 texels, about 0.996.
    const float texel = 2.0f * radius / static_cast<float>(size_ > 0 ? size_ : 1);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // View space looks down -z; reach well behind the centre for tall casters.
    const float back = radius * 3.0f;
    const glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      -c.z - back, -c.z + radius * 1.5f);
    return proj * view;
}

}  // namespace ef
