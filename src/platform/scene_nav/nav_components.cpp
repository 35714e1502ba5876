/*
 * Binds the two navigation component types to the names the type registry knows them by.
 */
#include "platform/scene_nav/nav_components.h"

#include "platform/core/type_registry.h"
#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_nav/nav_mesh_obstacle.h"

namespace ef {

void register_nav_components(TypeRegistry& r) {
  r.bind<NavMeshAgent>("NavMeshAgent");
  r.bind<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace ef
