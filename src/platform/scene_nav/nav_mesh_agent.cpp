/*
 * A thin front for the crowd: once the system has placed the agent, calls go through system_ to
 * the crowd under the id agent_. Until then a destination waits in pending_ and a stop in
 * stopped_, and NavigationSystem::place() hands both over. A valid agent_ implies that system_ and
 * its crowd exist, so the methods test only agent_.
 */
#include "platform/scene_nav/nav_mesh_agent.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene_nav/navigation_system.h"

namespace ef {

nav::AgentParams NavMeshAgent::params() const {
  nav::AgentParams p;
  p.radius = radius;
  p.height = height;
  p.max_speed = speed;
  p.max_acceleration = acceleration;
  p.stopping_distance = stopping_distance;
  return p;
}

glm::vec3 NavMeshAgent::feet() const { return object().position() - glm::vec3(0, base_offset, 0); }

// True for a kept target means only that it was noted; place() checks it later, and logs and drops
// it if the crowd refuses it.
bool NavMeshAgent::set_destination(glm::vec3 target) {
  if (!is_active_and_enabled()) return false;
  if (!agent_.valid()) {
    pending_ = target;
    return true;
  }
  return system_->crowd()->set_destination(agent_, target);
}

glm::vec3 NavMeshAgent::destination() const {
  if (agent_.valid())
    if (auto d = system_->crowd()->destination(agent_)) return *d;
  return pending_ ? *pending_ : object().position();
}

void NavMeshAgent::reset_path() {
  pending_.reset();
  if (agent_.valid()) system_->crowd()->clear_destination(agent_);
}

// Recorded even off the mesh, so that an agent placed later, or placed again after a rebuild,
// starts out stopped.
void NavMeshAgent::set_is_stopped(bool on) {
  stopped_ = on;
  if (!agent_.valid()) return;
  if (on) system_->crowd()->stop(agent_);
  else system_->crowd()->resume(agent_);
}

glm::vec3 NavMeshAgent::velocity() const {
  return agent_.valid() ? system_->crowd()->velocity(agent_) : glm::vec3(0.0f);
}

float NavMeshAgent::remaining_distance() const {
  if (agent_.valid()) return system_->crowd()->remaining_distance(agent_);
  // Straight line from the feet: with the feet at the origin and a target at (3, 0, 4) this gives
  // 5.
  return pending_ ? glm::distance(feet(), *pending_) : 0.0f;
}

bool NavMeshAgent::has_path() const { return agent_.valid() && system_->crowd()->has_path(agent_); }

void NavMeshAgent::set_destination_to(const std::string& object_path) {
  GameObject* target = engine().find(object_path);
  if (!target) {
    engine().log().write("NavMeshAgent: no object '" + object_path + "'");
    return;
  }
  if (!set_destination(target->position()))
    engine().log().write("NavMeshAgent: '" + object().name() + "' cannot reach '" + object_path + "'");
}

// Does nothing on a new agent, whose system_ is still null; the next input_ready finds and places
// it.
void NavMeshAgent::on_enable() {
  if (system_) system_->place(*this);
}

void NavMeshAgent::on_disable() {
  if (system_) system_->take_off(*this);
  // Without this, a target kept for an agent never placed would send it walking when it is enabled
  // again. stopped_ is not cleared.
  pending_.reset();
}

void NavMeshAgent::on_destroy() {
  if (system_) system_->forget(*this);
}

void NavMeshAgent::bind(TypeBuilder<NavMeshAgent>& b) {
  b.tuned("speed", &NavMeshAgent::speed)
      .tuned("angular_speed", &NavMeshAgent::angular_speed)
      .tuned("acceleration", &NavMeshAgent::acceleration)
      .tuned("stopping_distance", &NavMeshAgent::stopping_distance)
      .tuned("radius", &NavMeshAgent::radius)
      .tuned("height", &NavMeshAgent::height)
      .tuned("base_offset", &NavMeshAgent::base_offset)
      .property("is_stopped", &NavMeshAgent::is_stopped, &NavMeshAgent::set_is_stopped)
      .property("velocity", &NavMeshAgent::velocity)
      .property("remaining_distance", &NavMeshAgent::remaining_distance)
      .property("has_path", &NavMeshAgent::has_path)
      .property("destination", &NavMeshAgent::destination)
      .property("on_nav_mesh", &NavMeshAgent::on_nav_mesh)
      .operation("set_destination_to", &NavMeshAgent::set_destination_to)
      .operation("reset_path", &NavMeshAgent::reset_path);
}

}  // namespace ef
