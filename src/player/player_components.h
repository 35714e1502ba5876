/*
 * Declares the registration entry point for player components against a forward-declared registry.
 */
#pragma once
namespace ef {
class TypeRegistry;
void register_player_components(TypeRegistry& registry);
}  // namespace ef
