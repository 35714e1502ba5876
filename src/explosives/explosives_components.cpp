/*
 * Binds the explosives components, from the thrown weapons to the effect pool, to the type
 * registry. Each is entered under a string equal to its class name, so renaming a class means
 * deciding what happens to its string.
 */
#include "explosives/explosives_components.h"

#include "explosives/efekt_havuzu.h"
#include "explosives/firlatilan_silah_kodu.h"
#include "explosives/grenade2_kod.h"
#include "explosives/mesale_kodu.h"
#include "explosives/patlayici_kodu.h"
#include "explosives/yapiskan_bomba.h"
#include "explosives/yok_et.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_explosives_components(TypeRegistry& r) {
  r.bind<firlatilan_silah_kodu>("firlatilan_silah_kodu");
  r.bind<grenade2_kod>("grenade2_kod");
  r.bind<patlayici_kodu>("patlayici_kodu");
  r.bind<yapiskan_bomba>("yapiskan_bomba");
  r.bind<mesale_kodu>("mesale_kodu");
  r.bind<yok_et>("yok_et");
  r.bind<efekt_havuzu>("efekt_havuzu");
}

}  // namespace ef
