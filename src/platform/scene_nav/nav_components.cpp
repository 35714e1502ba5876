#include "platform/scene_nav/nav_components.h"

#include "platform/core/type_registry.h"
#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_nav/nav_mesh_obstacle.h"

namespace ef {

void register_nav_components(TypeRegistry& r) {
  r.add<NavMeshAgent>("NavMeshAgent")
      .field("speed", &NavMeshAgent::speed)
      .field("angular_speed", &NavMeshAgent::angular_speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stopping_distance", &NavMeshAgent::stopping_distance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("base_offset", &NavMeshAgent::base_offset)
      .property("is_stopped", &NavMeshAgent::is_stopped, &NavMeshAgent::set_is_stopped)
      .property("velocity", &NavMeshAgent::velocity)
      .property("remaining_distance", &NavMeshAgent::remaining_distance)
      .property("has_path", &NavMeshAgent::has_path)
      .property("destination", &NavMeshAgent::destination)
      .property("on_nav_mesh", &NavMeshAgent::on_nav_mesh)
      .operation("set_destination_to", &NavMeshAgent::set_destination_to)
      .operation("reset_path", &NavMeshAgent::reset_path);
  r.add<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace ef
