#include "level/level_components.h"

#include "level/oyun_ici_kontrol.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_level_components(TypeRegistry& r) {
  r.bind<oyun_ici_kontrol>("oyun_ici_kontrol");
}

}  // namespace ef
