#pragma once

#include <glm/glm.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/render_types.h"

namespace ef {

// Scene colours are authored in display space; lighting runs in linear space.
glm::vec3 to_linear(const glm::vec3& c);

// The sun, sky and fog terms every lit mesh program reads.
void set_sky_uniforms(GlProgram& p, const SceneView& view);

}  // namespace ef
