/*
 * Declares the one call that registers the explosives components.
 */
#pragma once

namespace ef {

class TypeRegistry;

void register_explosives_components(TypeRegistry& r);

}  // namespace ef
