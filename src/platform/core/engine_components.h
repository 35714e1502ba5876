#pragma once
namespace ef {
class TypeRegistry;
// Registers the engine's own component types: widgets, audio, animation, camera, light, meshes.
void register_engine_components(TypeRegistry& registry);
}  // namespace ef
