#pragma once
namespace ef {
class TypeRegistry;
// Registers every game component type with its fields and operations.
void register_game_components(TypeRegistry& registry);
}  // namespace ef
