#pragma once

namespace ef {
class TypeRegistry;
// The arcade wave mode's component types.
void register_arcade_components(TypeRegistry& r);
}  // namespace ef
