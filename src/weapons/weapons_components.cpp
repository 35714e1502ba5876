/*
 * Registers the weapon components, each under a string equal to its class name. A new component
 * here needs its include and its own bind line, or the registry gets no entry from this function.
 */
#include "weapons/weapons_components.h"

#include "platform/core/type_registry.h"
#include "weapons/aksiyon_kontrol.h"
#include "weapons/bullet.h"
#include "weapons/casing.h"
#include "weapons/envanter_slot.h"
#include "weapons/item_kodu.h"
#include "weapons/shotgun_ammo.h"

namespace ef {

void register_weapons_components(TypeRegistry& r) {
  r.bind<envanter_slot>("envanter_slot");
  r.bind<item_kodu>("item_kodu");
  r.bind<aksiyon_kontrol>("aksiyon_kontrol");
  r.bind<casing>("casing");
  r.bind<shotgun_ammo>("shotgun_ammo");
  r.bind<bullet>("bullet");
}

}  // namespace ef
