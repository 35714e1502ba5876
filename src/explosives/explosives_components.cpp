#include "explosives/explosives_components.h"

#include "explosives/firlatilan_silah_kodu.h"
#include "explosives/yok_et.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_explosives_components(TypeRegistry& r) {
  r.bind<firlatilan_silah_kodu>("firlatilan_silah_kodu");
  r.bind<yok_et>("yok_et");
}

}  // namespace ef
