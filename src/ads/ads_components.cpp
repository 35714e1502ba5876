/*
 * Ties the two advert components to the names under which the type registry knows them.
 */
#include "ads/ads_components.h"

#include "ads/banner_control.h"
#include "ads/reklam_kontrol.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_ads_components(TypeRegistry& r) {
  r.bind<reklam_kontrol>("reklam_kontrol");
  r.bind<banner_control>("banner_control");
}

}  // namespace ef
