/*
 * Declares the advert components' registration, with TypeRegistry only forward-declared.
 */
#pragma once
namespace ef {
class TypeRegistry;
void register_ads_components(TypeRegistry& r);
}  // namespace ef
