/*
 * Uploads a scene's sun, sky and fog settings under the names EF_SKY_GLSL declares, with colours
 * made linear first.
 */
#include "platform/render/sky_uniforms.h"

namespace ef {

glm::vec3 to_linear(const glm::vec3& c) { return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f)); }

void set_sky_uniforms(GlProgram& p, const SceneView& view) {
    p.set("u_sky_zenith", to_linear(view.sky.zenith));
    p.set("u_sky_horizon", to_linear(view.sky.horizon));
    p.set("u_fog_colour", to_linear(view.fog.colour));
    // Negated because the shader wants the direction towards the sun, at unit length.
    p.set("u_to_sun", -glm::normalize(view.sun.direction));
    p.set("u_sun_colour", to_linear(view.sun.colour) * view.sun.intensity);
    p.set("u_sun_glow", view.sky.sun_glow);
    p.set("u_sky_gradient", view.sky.gradient ? 1 : 0);
}

}  // namespace ef
