/*
 * Binds the player's component types to the string names the type registry knows them by.
 */
#include "player/player_components.h"

#include "platform/core/type_registry.h"
#include "player/head_bobbing.h"
#include "player/karakter_kontrol.h"

namespace ef {

void register_player_components(TypeRegistry& r) {
  r.bind<karakter_kontrol>("karakter_kontrol");
  r.bind<head_bobbing>("head_bobbing");
}

}  // namespace ef
