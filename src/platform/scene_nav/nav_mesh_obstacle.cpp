/*
 * Forwards an obstacle's enabling and disabling to the navigation system, once rebuild() has found
 * it.
 */
#include "platform/scene_nav/nav_mesh_obstacle.h"

#include "platform/scene_nav/navigation_system.h"

namespace ef {

void NavMeshObstacle::changed(bool present) {
  if (system_) system_->obstacle_changed(owner_, present);
}

}  // namespace ef
