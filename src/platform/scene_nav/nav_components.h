#pragma once
namespace ef {
class TypeRegistry;
// Registers NavMeshAgent.
void register_nav_components(TypeRegistry& registry);
}  // namespace ef
