/*
 * Declares the one call that registers the level components.
 */
#pragma once
namespace ef {
class TypeRegistry;
void register_level_components(TypeRegistry& registry);
}  // namespace ef
