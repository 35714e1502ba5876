/*
 * Registers the renderer's mesh, colour, texture and two drawing switches as tuned fields, each
 * under its member's own name.
 */
#include "platform/core/mesh_renderer.h"

#include "platform/core/type_registry.h"

namespace ef {

void MeshRenderer::bind(TypeBuilder<MeshRenderer>& b) {
  b.tuned("mesh", &MeshRenderer::mesh)
      .tuned("color", &MeshRenderer::color)
      .tuned("texture", &MeshRenderer::texture)
      .tuned("cast_shadows", &MeshRenderer::cast_shadows)
      .tuned("unlit", &MeshRenderer::unlit);
}

}  // namespace ef
