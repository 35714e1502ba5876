/*
 * Binds the level components to the type registry, each under its class name. The strings matter
 * beyond this function: oyun_ici_kontrol recognises its own menu buttons by comparing a binding's
 * component with "oyun_ici_kontrol", so the two spellings have to agree.
 */
#include "level/level_components.h"

#include "level/Bitirme_gecidi.h"
#include "level/dusman_trigger.h"
#include "level/kapi_kontrol.h"
#include "level/lav_collider.h"
#include "level/lav_trigger.h"
#include "level/oyun_ici_kontrol.h"
#include "level/stage3_tutorial.h"
#include "level/tutorial_item.h"
#include "level/tutorial_kontrol.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_level_components(TypeRegistry& r) {
  r.bind<oyun_ici_kontrol>("oyun_ici_kontrol");
  r.bind<Bitirme_gecidi>("Bitirme_gecidi");
  r.bind<dusman_trigger>("dusman_trigger");
  r.bind<kapi_kontrol>("kapi_kontrol");
  r.bind<lav_trigger>("lav_trigger");
  r.bind<lav_collider>("lav_collider");
  r.bind<tutorial_kontrol>("tutorial_kontrol");
  r.bind<tutorial_item>("tutorial_item");
  r.bind<stage3_tutorial>("stage3_tutorial");
}

}  // namespace ef
