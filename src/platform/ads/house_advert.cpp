/*
 * Turns the "close" operation bound to an advert's button into a network call, or nothing once the
 * pointer is null.
 */
#include "platform/ads/house_advert.h"

#include "platform/ads/simulated_ad_network.h"
#include "platform/core/type_registry.h"

namespace ef {

void HouseAdvert::close() {
  if (network_) network_->close_shown();
}

void register_ad_components(TypeRegistry& r) { r.add<HouseAdvert>("HouseAdvert").operation("close", &HouseAdvert::close); }

}  // namespace ef
