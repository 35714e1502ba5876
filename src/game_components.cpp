/*
 * Gathers the registration of every component group behind one call, so that a caller needs a
 * single function and a single registry. A new group has to be added here as well, or its types
 * stay unbound.
 */
#include "game_components.h"

#include "ads/ads_components.h"
#include "arcade/arcade_components.h"
#include "enemies/enemies_components.h"
#include "explosives/explosives_components.h"
#include "level/level_components.h"
#include "menu/menu_components.h"
#include "player/player_components.h"
#include "weapons/weapons_components.h"

namespace ef {

void register_game_components(TypeRegistry& registry) {
  register_enemies_components(registry);
  register_level_components(registry);
  register_player_components(registry);
  register_weapons_components(registry);
  register_explosives_components(registry);
  register_arcade_components(registry);
  register_ads_components(registry);
  register_menu_components(registry);
}

}  // namespace ef
