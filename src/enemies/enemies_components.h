/*
 * Declares the enemy types' registration; a forward-declared registry suffices for the reference.
 */
#pragma once

namespace ef {

class TypeRegistry;

void register_enemies_components(TypeRegistry& r);

}  // namespace ef
