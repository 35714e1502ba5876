#include "level/level_components.h"

#include "level/oyun_ici_kontrol.h"
#include "level/stage3_tutorial.h"
#include "level/tutorial_item.h"
#include "level/tutorial_kontrol.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_level_components(TypeRegistry& r) {
  r.bind<oyun_ici_kontrol>("oyun_ici_kontrol");
  r.bind<tutorial_kontrol>("tutorial_kontrol");
  r.bind<tutorial_item>("tutorial_item");
  r.bind<stage3_tutorial>("stage3_tutorial");
}

}  // namespace ef
