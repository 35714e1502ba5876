/*
 * Switches the wired pellets back on at each enable, skipping empty references; wiring them is
 * optional.
 */
#include "weapons/shotgun_ammo.h"

namespace ef {

void shotgun_ammo::on_enable() {
  for (auto& p : pellets)
    if (p) p->set_active(true);
}

void shotgun_ammo::bind(TypeBuilder<shotgun_ammo>& b) { b.wired("pellets", &shotgun_ammo::pellets, Need::Optional); }

}  // namespace ef
