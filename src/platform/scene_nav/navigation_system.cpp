/*
 * Keeps the baked mesh, the crowd made from it and the agents' objects in step. Each frame
 * input_ready applies obstacle changes, rebuilds a dirty mesh, passes game code's edits to the
 * crowd, steps it and writes the results back. An agent is known to the system when its system_ is
 * set and placed when its agent_ is valid; written_version_ tells the system's own moves from
 * those of others. Agent ids belong to one crowd, so rebuild() clears them before that crowd goes.
 */
#include "platform/scene_nav/navigation_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_nav/nav_mesh_obstacle.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/collider_geometry.h"

namespace ef {

namespace {

constexpr float kTurnMinSpeed = 0.05f;  // slower than this, an agent keeps its heading
constexpr float kWarpTolerance = 1e-4f;  // a position this close to the written one is no warp

bool same(const nav::AgentParams& a, const nav::AgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.max_speed == b.max_speed &&
         a.max_acceleration == b.max_acceleration && a.separation == b.separation &&
         a.stopping_distance == b.stopping_distance && a.avoidance == b.avoidance;
}

// Yaw in degrees of a horizontal direction, with forward = -z and positive yaw turning left.
float yaw_of(glm::vec3 d) { return glm::degrees(std::atan2(-d.x, -d.z)); }

// Placing without a body gives the shape in world space. Round shapes go in as boxes: a capsule of
// radius 0.5 and height 2 becomes 1 x 2 x 1.
void add_collider(nav::NavMeshBuilder& b, const Collider& c, uint32_t owner) {
  const ColliderPlacement p = place_collider(c, nullptr);
  if (!p.valid) return;
  const LinkColliderDef& d = p.def;
  switch (d.shape) {
    case LinkShape::Box: b.add_box(p.world_position, p.world_rotation, d.size, owner); break;
    case LinkShape::Sphere: b.add_box(p.world_position, p.world_rotation, glm::vec3(2 * d.radius), owner); break;
    case LinkShape::Capsule:
      b.add_box(p.world_position, p.world_rotation, {2 * d.radius, d.height, 2 * d.radius}, owner);
      break;
    case LinkShape::Mesh: {
      std::vector<glm::vec3> world;
      world.reserve(d.vertices.size());
      // The vertices already carry the object's scale, so only rotation and position are left to
      // apply.
      for (const auto& v : d.vertices) world.push_back(p.world_position + p.world_rotation * v);
      b.add_triangles(world, d.indices, owner);
      break;
    }
  }
}

}  // namespace

NavigationSystem::NavigationSystem(Engine& engine, nav::NavBuildSettings settings)
    : engine_(engine), settings_(settings) {
  engine_.add_system(this);
  engine_.provide<NavigationQueries>(this);
  engine_.provide<NavigationSystem>(this);
}

NavigationSystem::~NavigationSystem() {
  engine_.remove_system(this);
  // Another system may have been provided since; its entries must stay.
  if (engine_.find_service<NavigationSystem>() == this) {
    engine_.provide<NavigationQueries>(nullptr);
    engine_.provide<NavigationSystem>(nullptr);
  }
  // Components can outlive the system, so their pointers to it are cleared, or their next enable
  // or disable would call into a dead object.
  for (NavMeshObstacle* o : engine_.find_components<NavMeshObstacle>()) o->system_ = nullptr;
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get()) {
      a->system_ = nullptr;
      a->agent_ = {};
    }
}

bool NavigationSystem::rebuild() {
  // Cleared before the build, so a level that yields no mesh is not built again every frame; it
  // waits for a scene change or an obstacle to set the flag.
  dirty_ = false;
  // Queued changes carry the old owner numbers, and the numbering below reads each obstacle's
  // present state anyway.
  obstacle_changes_.clear();
  // Each obstacle's colliders are one owner in the mesh, so its tiles can be built on their own.
  uint32_t next_owner = 0;
  for (NavMeshObstacle* o : engine_.find_components<NavMeshObstacle>()) {
    o->system_ = this;
    // Ids count only enabled obstacles: with the second of three disabled they are 1, 0, 2.
    // Enabling that one later arrives with owner 0 and so asks for a whole rebuild.
    o->owner_ = o->is_active_and_enabled() ? ++next_owner : 0;
  }
  nav::NavMeshBuilder builder;
  for (Collider* c : engine_.find_components<Collider>()) {
    if (!c->is_active_and_enabled() || c->is_trigger || c->attached_rigidbody()) continue;
    const int layer = c->object().layer();
    // The range test must come before the shift, which is undefined for a negative count or one of
    // 32 and more.
    if (layer < 0 || layer > 31 || !((walkable_mask_ >> layer) & 1u)) continue;
    const NavMeshObstacle* o = c->object().get_component<NavMeshObstacle>();
    add_collider(builder, *c, o ? o->owner_ : 0);
  }
  // Agents keep walking to where they were going once they are placed on the new mesh.
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get(); a && a->agent_.valid()) {
      // Read while the old crowd still exists. An agent that has arrived gets no target, so it
      // does not set off again.
      if (auto d = crowd_->destination(a->agent_); d && !crowd_->arrived(a->agent_)) a->pending_ = *d;
      a->agent_ = {};
    }
  // The old crowd goes before mesh_ is replaced, because it was created from that mesh.
  crowd_.reset();
  std::string error;
  const std::string& scene = engine_.scenes().active_name();
  const bool cached = cache_ && !scene.empty();
  // A scene without a name has no file to keep its mesh in, so the cache is neither read nor
  // written for it.
  const uint64_t key = cached ? builder.key(settings_) : 0;
  const std::optional<std::string> baked = cached ? cache_->read(scene, key) : std::nullopt;
  from_cache_ = false;
  mesh_ = builder.build(settings_, &error, baked ? &*baked : nullptr, &from_cache_);
  if (mesh_ && cached && !from_cache_) {
    std::string why;
    if (!cache_->write(scene, key, mesh_->baked_tiles(), &why) && !cache_warned_) {
      cache_warned_ = true;  // once a run: levels still load, only slower
      engine_.log().write("Navigation: baked meshes are not kept (" + why + ")");
    }
  }
  if (!mesh_) {
    engine_.log().write("Navigation: no mesh for this level (" + error + ")");
    return false;
  }
  crowd_ = nav::Crowd::create(*mesh_);
  if (!crowd_) {
    engine_.log().write("Navigation: the crowd could not be made");
    // With no crowd the mesh goes too, so path queries answer as they do for a level without one.
    mesh_.reset();
    return false;
  }
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get(); a && a->is_active_and_enabled()) place(*a);
  return true;
}

void NavigationSystem::set_bake_cache(const std::filesystem::path& dir) {
  if (dir.empty())
    cache_.reset();
  else
    cache_.emplace(dir);
}

// Returns true when the agent is already placed, so on_enable, rebuild() and input_ready can each
// call it.
bool NavigationSystem::place(NavMeshAgent& a) {
  if (!crowd_) return false;
  if (a.agent_.valid()) return true;
  a.applied_ = a.params();
  a.agent_ = crowd_->add_agent(a.feet(), a.applied_);
  if (!a.agent_.valid()) return false;  // off the mesh: tried again each frame
  if (a.stopped_) crowd_->stop(a.agent_);
  if (a.pending_) {
    if (!crowd_->set_destination(a.agent_, *a.pending_))
      engine_.log().write("NavMeshAgent: '" + a.object().name() + "' cannot reach its destination");
    // Dropped whether accepted or not, so a refused target is logged once and not tried again each
    // frame.
    a.pending_.reset();
  }
  // A zero step moves the object onto the mesh without turning it, and records the version so that
  // this move is not taken for a warp.
  write_back(a, 0.0f);
  return true;
}

void NavigationSystem::take_off(NavMeshAgent& a) {
  if (crowd_ && a.agent_.valid()) crowd_->remove_agent(a.agent_);
  a.agent_ = {};
}

void NavigationSystem::forget(NavMeshAgent& a) {
  take_off(a);
  a.system_ = nullptr;
  // Entries whose agent is already gone are swept out in the same pass.
  std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return r.get() == &a || !r.get(); });
}

void NavigationSystem::find_new_agents() {
  engine_.find_components(found_);
  // A null system_ marks an agent not yet listed, which keeps agents_ free of duplicates.
  for (NavMeshAgent* a : found_)
    if (!a->system_) {
      a->system_ = this;
      agents_.push_back(a);
    }
}

void NavigationSystem::write_back(NavMeshAgent& a, float dt) {
  GameObject& obj = a.object();
  const glm::vec3 pos = crowd_->position(a.agent_) + glm::vec3(0, a.base_offset, 0);
  // An agent at rest leaves its object's position untouched.
  if (obj.position() != pos) obj.set_position(pos);
  const glm::vec3 v = crowd_->velocity(a.agent_);
  const glm::vec3 flat(v.x, 0, v.z);
  if (dt > 0 && glm::length(flat) > kTurnMinSpeed) {
    const float current = yaw_of(obj.forward());
    // Takes the shorter way round: from 170 to -170 degrees the plain difference is -340, which
    // becomes a turn of 20.
    float diff = std::remainder(yaw_of(flat) - current, 360.0f);
    // At 120 degrees per second and a frame of 0.02 s the turn is at most 2.4 degrees. A negative
    // speed counts as 0, which also keeps the clamp's bounds in order.
    const float max_step = std::max(a.angular_speed, 0.0f) * dt;
    diff = std::clamp(diff, -max_step, max_step);
    // Only the yaw is kept; pitch and roll are set to 0 whenever the agent turns.
    obj.set_rotation(quat_from_euler_deg({0, current + diff, 0}));
  }
  // Must follow both writes above, or the next frame would see them as changes by game code.
  a.written_version_ = obj.transform_version();
}

void NavigationSystem::obstacle_changed(uint32_t owner, bool present) {
  if (owner == 0) {
    if (present) dirty_ = true;  // new geometry the mesh never saw
    return;
  }
  // Changes are applied in the order they came, so an obstacle hidden and shown within one frame
  // ends up present.
  obstacle_changes_.emplace_back(owner, present);
}

void NavigationSystem::apply_obstacle_changes() {
  // A coming rebuild reads the obstacles' present state and empties the queue itself, so nothing
  // is lost by leaving here.
  if (obstacle_changes_.empty() || dirty_ || !mesh_) return;
  for (const auto& [owner, present] : obstacle_changes_) {
    std::string error;
    if (mesh_->set_obstacle(owner, present, &error) < 0) {
      engine_.log().write("Navigation: tiles of an obstacle could not be built (" + error + "); building the mesh again");
      dirty_ = true;
    }
  }
  obstacle_changes_.clear();
}

// Obstacle changes come before the dirty test because a failed tile build sets dirty_, and the
// rebuild then happens in the same frame.
void NavigationSystem::input_ready() {
  find_new_agents();
  std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
  apply_obstacle_changes();
  // A scene without agents needs no mesh: it is built when the first agent appears.
  if (dirty_ && !agents_.empty()) rebuild();
  if (!crowd_) return;
  for (auto& r : agents_) {
    NavMeshAgent* a = r.get();
    if (!a || !a->is_active_and_enabled()) continue;
    if (!a->agent_.valid()) {
      if (!place(*a)) continue;
    } else if (a->object().transform_version() != a->written_version_) {
      // Moved by game code: a warp. A turn alone (an enemy facing its target) leaves the agent
      // walking as it was, with its path and speed.
      const glm::vec3 on_mesh = crowd_->position(a->agent_) + glm::vec3(0, a->base_offset, 0);
      if (glm::any(glm::greaterThan(glm::abs(a->object().position() - on_mesh), glm::vec3(kWarpTolerance))))
        crowd_->teleport(a->agent_, a->feet());
      // Updated after a mere turn as well, so each outside change is examined once.
      a->written_version_ = a->object().transform_version();
    }
    // Compared with what the crowd last got, so writing a field directly is enough and unchanged
    // agents cost no call.
    if (const nav::AgentParams p = a->params(); !same(p, a->applied_)) {
      crowd_->set_params(a->agent_, p);
      a->applied_ = p;
    }
  }
  const float dt = engine_.time().delta;
  crowd_->update(dt);
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get(); a && a->agent_.valid()) write_back(*a, dt);
}

std::optional<glm::vec3> NavigationSystem::nearest_point(glm::vec3 p) const {
  // While there is no mesh the three queries answer with no point, an empty path and false.
  return mesh_ ? mesh_->nearest_point(p) : std::nullopt;
}

std::vector<glm::vec3> NavigationSystem::find_path(glm::vec3 from, glm::vec3 to) const {
  return mesh_ ? mesh_->find_path(from, to) : std::vector<glm::vec3>{};
}

bool NavigationSystem::reachable(glm::vec3 from, glm::vec3 to) const { return mesh_ && mesh_->reachable(from, to); }

}  // namespace ef
