#pragma once
// Component types of the presentation layer, registered in every mode so scenes load headless too.
namespace ef {

class TypeRegistry;

void register_presentation_components(TypeRegistry& registry);

}  // namespace ef
