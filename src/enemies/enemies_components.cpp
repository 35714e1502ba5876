/*
 * Binds the enemy and the boss health bar in the registry under their class names.
 */
#include "enemies/enemies_components.h"

#include "enemies/boss_kontrol.h"
#include "enemies/rakip_kodu.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_enemies_components(TypeRegistry& r) {
  r.bind<rakip_kodu>("rakip_kodu");
  r.bind<boss_kontrol>("boss_kontrol");
}

}  // namespace ef
