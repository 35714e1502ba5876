/*
 * Declares the weapon components' registration function; a forward-declared registry is enough.
 */
#pragma once

namespace ef {

class TypeRegistry;

void register_weapons_components(TypeRegistry& r);

}  // namespace ef
