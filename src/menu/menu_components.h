/*
 * Declares the menu's registration function; TypeRegistry is only forward-declared here.
 */
#pragma once
namespace ef {
class TypeRegistry;
void register_menu_components(TypeRegistry& r);
}  // namespace ef
