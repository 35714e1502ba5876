/*
 * Binds the arcade's two component types in the registry, each under its class name.
 */
#include "arcade/arcade_components.h"

#include "arcade/CastleDefense.h"
#include "arcade/rekor_yazisi.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_arcade_components(TypeRegistry& r) {
  r.bind<CastleDefense>("CastleDefense");
  r.bind<rekor_yazisi>("rekor_yazisi");
}

}  // namespace ef
