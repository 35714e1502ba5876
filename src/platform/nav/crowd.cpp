#include "platform/nav/crowd.h"

#include <algorithm>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "platform/nav/nav_mesh_impl.h"

namespace ef::nav {

namespace {

constexpr float kMinArrive = 0.05f;
constexpr float kReplanDistance = 1.0f;  // a target that moved less than this keeps its path
constexpr float kReplanShare = 0.2f;     // or less than this share of the agent's distance to it
constexpr float kSlideTolerance = 0.01f;
constexpr float kSlideClimb = 0.5f;  // a slide that ends on another floor is no slide
constexpr int kMaxCorners = 256;

dtObstacleAvoidanceParams avoidance(unsigned char divs, unsigned char rings, unsigned char depth) {
  dtObstacleAvoidanceParams p;
  p.velBias = 0.5f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = divs;
  p.adaptiveRings = rings;
  p.adaptiveDepth = depth;
  return p;
}

}  // namespace

struct Crowd::Impl {
  struct Slot {
    uint32_t generation = 1;
    int agent = -1;  // dtCrowd index, -1 when free
    AgentParams params;
    glm::vec3 destination{0.0f};
    glm::vec3 planned{0.0f};  // the destination the current path was planned to
    glm::vec3 asked{0.0f};    // the target as given, before snapping, of the last accepted call
    uint64_t asked_changes = 0;  // the mesh's change count then
    bool has_destination = false;
    bool stopped = false;
    bool arrived = false;
  };

  const NavMesh::Impl& mesh;
  CrowdSettings settings;
  dtCrowd* crowd = nullptr;
  std::vector<Slot> slots;
  std::vector<uint32_t> free_slots;
  size_t live = 0;

  Impl(const NavMesh::Impl& m, const CrowdSettings& s) : mesh(m), settings(s) {}
  ~Impl() { dtFreeCrowd(crowd); }

  Slot* slot(AgentId id) {
    if (!id.valid() || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return s.agent >= 0 && s.generation == id.generation ? &s : nullptr;
  }
  const Slot* slot(AgentId id) const { return const_cast<Impl*>(this)->slot(id); }
  const dtCrowdAgent* agent(const Slot& s) const { return crowd->getAgent(s.agent); }

  dtCrowdAgentParams to_detour(const Slot& s) const {
    const AgentParams& a = s.params;
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.max_acceleration, 0.0f);
    p.maxSpeed = s.stopped ? 0.0f : std::max(a.max_speed, 0.0f);  // stopping keeps the path
    // Four agent widths each way: enough to steer round neighbours, and a packed crowd's
    // neighbour and wall searches stay small.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = std::max(a.separation, 0.0f);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.separation > 0) p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.avoidance != AvoidanceQuality::None) {
      p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance) - 1);
    }
    p.queryFilterType = 0;
    return p;
  }

  dtPolyRef snap(glm::vec3 p, glm::vec3& out) const {
    return mesh.nearest(&p.x, &settings.query_extents.x, &out.x);
  }

  // A crowd chasing one player asks for the same point once per agent each frame: the last
  // target's snap is kept until the point or the mesh changes.
  struct TargetSnap {
    glm::vec3 point{0.0f}, snapped{0.0f};
    dtPolyRef ref = 0;
    uint64_t changes = ~0ull;
  };
  mutable TargetSnap last_target;

  dtPolyRef snap_target(glm::vec3 p, glm::vec3& out) const {
    TargetSnap& t = last_target;
    if (t.changes != mesh.changes || t.point != p) {
      t.ref = snap(p, t.snapped);
      t.point = p;
      t.changes = mesh.changes;
    }
    out = t.snapped;
    return t.ref;
  }

  void halt(const Slot& s) {
    dtCrowdAgent* ag = crowd->getEditableAgent(s.agent);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }

  bool request(Slot& s) {
    glm::vec3 snapped;
    const dtPolyRef ref = snap(s.destination, snapped);
    if (!ref || !crowd->requestMoveTarget(s.agent, ref, &snapped.x)) return false;
    s.planned = s.destination;
    return true;
  }

  // A chased target moves a little every frame. Planning the whole path again each time costs a
  // path search per agent per frame; instead the path's end slides over the mesh to the new
  // point, and a full plan is made only once the target has gone further from where the path was
  // planned than a fifth of the way (at least kReplanDistance), or the slide is blocked.
  bool slide(Slot& s, glm::vec3 snapped) {
    if (!s.has_destination || s.arrived) return false;
    dtCrowdAgent* ag = crowd->getEditableAgent(s.agent);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial) return false;
    const float drift = dtVdist2D(&snapped.x, &s.planned.x);
    if (drift > std::max(kReplanDistance, kReplanShare * dtVdist2D(ag->npos, &snapped.x))) return false;
    if (!ag->corridor.moveTargetPosition(&snapped.x, mesh.query, crowd->getFilter(ag->params.queryFilterType)))
      return false;
    // Short of the point (a wall on the way): plan anew, from the corridor as it now stands.
    const float* end = ag->corridor.getTarget();
    if (dtVdist2DSqr(end, &snapped.x) > kSlideTolerance * kSlideTolerance || std::abs(end[1] - snapped.y) > kSlideClimb)
      return false;
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, end);
    s.destination = snapped;
    return true;
  }

  dtCrowd* make_crowd(int capacity) const {
    dtCrowd* c = dtAllocCrowd();
    if (!c || !c->init(capacity, settings.max_agent_radius, mesh.mesh)) {
      dtFreeCrowd(c);
      return nullptr;
    }
    // Every slot set explicitly: the library default samples far more than a phone can afford.
    const dtObstacleAvoidanceParams low = avoidance(5, 2, 1);
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i) c->setObstacleAvoidanceParams(i, &low);
    const dtObstacleAvoidanceParams medium = avoidance(5, 2, 2), high = avoidance(7, 2, 3);
    c->setObstacleAvoidanceParams(1, &medium);
    c->setObstacleAvoidanceParams(2, &high);
    *c->getEditableFilter(0) = mesh.filter;
    return c;
  }

  // A full crowd moves into one twice its size. Each agent goes over as it stands (place, motion,
  // path and request), in the order it had, so the crowd steps on as if nothing happened; only a
  // plan waiting in the old path queue is asked for again.
  bool grow() {
    const int capacity = crowd->getAgentCount();
    dtCrowd* bigger = make_crowd(capacity * 2);
    if (!bigger) return false;
    std::vector<int> moved(static_cast<size_t>(capacity), -1);
    for (int i = 0; i < capacity; ++i) {
      const dtCrowdAgent* from = crowd->getAgent(i);
      if (!from->active) continue;
      const int j = bigger->addAgent(from->npos, &from->params);
      if (j < 0) {
        dtFreeCrowd(bigger);
        return false;
      }
      moved[static_cast<size_t>(i)] = j;
      dtCrowdAgent* to = bigger->getEditableAgent(j);
      to->corridor.reset(from->corridor.getFirstPoly(), from->npos);
      to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(), from->corridor.getPathCount());
      to->partial = from->partial;
      to->topologyOptTime = from->topologyOptTime;
      to->desiredSpeed = from->desiredSpeed;
      dtVcopy(to->dvel, from->dvel);
      dtVcopy(to->nvel, from->nvel);
      dtVcopy(to->vel, from->vel);
      to->targetReplanTime = from->targetReplanTime;
      if (from->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        bigger->requestMoveTarget(j, from->targetRef, from->targetPos);
        continue;
      }
      to->targetState = from->targetState;
      to->targetRef = from->targetRef;
      dtVcopy(to->targetPos, from->targetPos);
      to->targetReplan = from->targetReplan;
    }
    for (auto& s : slots)
      if (s.agent >= 0) s.agent = moved[static_cast<size_t>(s.agent)];
    dtFreeCrowd(crowd);
    crowd = bigger;
    return true;
  }

  // Sum of the corner legs when the destination is among the corners, else -1.
  float corner_distance(const dtCrowdAgent& ag) const {
    if (ag.ncorners == 0) return 0.0f;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1.0f;
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
  }
};

std::unique_ptr<Crowd> Crowd::create(const NavMesh& mesh, const CrowdSettings& settings) {
  auto impl = std::make_unique<Impl>(mesh.impl(), settings);
  impl->crowd = impl->make_crowd(std::max(settings.max_agents, 1));
  if (!impl->crowd) return nullptr;
  return std::unique_ptr<Crowd>(new Crowd(std::move(impl)));
}

Crowd::Crowd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Crowd::~Crowd() = default;

const CrowdSettings& Crowd::settings() const { return impl_->settings; }
size_t Crowd::agent_count() const { return impl_->live; }
bool Crowd::contains(AgentId id) const { return impl_->slot(id) != nullptr; }

AgentId Crowd::add_agent(glm::vec3 position, const AgentParams& params) {
  glm::vec3 snapped;
  if (!impl_->snap(position, snapped)) return {};
  Impl::Slot fresh;
  fresh.params = params;
  const dtCrowdAgentParams p = impl_->to_detour(fresh);
  int agent = impl_->crowd->addAgent(&snapped.x, &p);
  if (agent < 0 && impl_->live >= static_cast<size_t>(impl_->crowd->getAgentCount()) && impl_->grow())
    agent = impl_->crowd->addAgent(&snapped.x, &p);
  if (agent < 0) return {};
  uint32_t index;
  if (!impl_->free_slots.empty()) {
    index = impl_->free_slots.back();
    impl_->free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  Impl::Slot& s = impl_->slots[index];
  fresh.generation = s.generation;
  fresh.agent = agent;
  s = fresh;
  ++impl_->live;
  return {index, s.generation};
}

bool Crowd::remove_agent(AgentId id) {
  Impl::Slot* s = impl_->slot(id);
  if (!s) return false;
  impl_->crowd->removeAgent(s->agent);
  const uint32_t next = s->generation + 1 == 0 ? 1 : s->generation + 1;
  *s = Impl::Slot{};
  s->generation = next;
  impl_->free_slots.push_back(id.index);
  --impl_->live;
  return true;
}

bool Crowd::set_params(AgentId id, const AgentParams& params) {
  Impl::Slot* s = impl_->slot(id);
  if (!s) return false;
  s->params = params;
  const dtCrowdAgentParams p = impl_->to_detour(*s);
  impl_->crowd->updateAgentParameters(s->agent, &p);
  return true;
}

bool Crowd::set_destination(AgentId id, glm::vec3 target) {
  Impl::Slot* s = impl_->slot(id);
  if (!s) return false;
  const dtCrowdAgent* ag = impl_->agent(*s);
  // A chaser asks for the same point every frame while its target stands: a path to it is
  // planned or on its way, and asking again would throw a queued plan away.
  if (s->has_destination && !s->arrived && s->asked == target && s->asked_changes == impl_->mesh.changes &&
      ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
    return true;
  glm::vec3 snapped;
  const dtPolyRef ref = impl_->snap_target(target, snapped);
  const dtPolyRef from = ag->corridor.getFirstPoly();
  if (!ref || !from || impl_->mesh.island_of(ref) != impl_->mesh.island_of(from)) return false;
  if (!impl_->slide(*s, snapped)) {
    if (!impl_->crowd->requestMoveTarget(s->agent, ref, &snapped.x)) return false;
    s->destination = snapped;
    s->planned = snapped;
    s->has_destination = true;
    s->arrived = false;
  }
  s->asked = target;
  s->asked_changes = impl_->mesh.changes;
  return true;
}

std::optional<glm::vec3> Crowd::destination(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  if (!s || !s->has_destination) return std::nullopt;
  return s->destination;
}

void Crowd::clear_destination(AgentId id) {
  Impl::Slot* s = impl_->slot(id);
  if (!s) return;
  impl_->crowd->resetMoveTarget(s->agent);
  s->has_destination = false;
  s->arrived = false;
}

void Crowd::stop(AgentId id) {
  Impl::Slot* s = impl_->slot(id);
  if (!s || s->stopped) return;
  s->stopped = true;
  const dtCrowdAgentParams p = impl_->to_detour(*s);
  impl_->crowd->updateAgentParameters(s->agent, &p);
  impl_->halt(*s);
}

void Crowd::resume(AgentId id) {
  Impl::Slot* s = impl_->slot(id);
  if (!s || !s->stopped) return;
  s->stopped = false;
  const dtCrowdAgentParams p = impl_->to_detour(*s);
  impl_->crowd->updateAgentParameters(s->agent, &p);
}

bool Crowd::is_stopped(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  return s && s->stopped;
}

bool Crowd::teleport(AgentId id, glm::vec3 position) {
  Impl::Slot* s = impl_->slot(id);
  if (!s) return false;
  glm::vec3 snapped;
  if (!impl_->snap(position, snapped)) return false;
  // Detour has no teleport: a fresh agent takes the place, under the same id.
  const dtCrowdAgentParams p = impl_->to_detour(*s);
  impl_->crowd->removeAgent(s->agent);
  s->agent = impl_->crowd->addAgent(&snapped.x, &p);  // cannot fail: a place was just freed
  // It may stand on another island now: the next ask, even for the same point, is checked anew.
  s->asked_changes = ~uint64_t{0};
  if (s->has_destination && !s->arrived && !impl_->request(*s)) s->has_destination = false;
  return true;
}

glm::vec3 Crowd::position(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  if (!s) return glm::vec3(0.0f);
  const float* p = impl_->agent(*s)->npos;
  return {p[0], p[1], p[2]};
}

glm::vec3 Crowd::velocity(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  if (!s) return glm::vec3(0.0f);
  const float* v = impl_->agent(*s)->vel;
  return {v[0], v[1], v[2]};
}

bool Crowd::path_pending(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  if (!s || !s->has_destination || s->arrived) return false;
  const unsigned char t = impl_->agent(*s)->targetState;
  return t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Crowd::has_path(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  return s && s->has_destination && !s->arrived && impl_->agent(*s)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool Crowd::arrived(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  return s && s->arrived;
}

float Crowd::remaining_distance(AgentId id) const {
  const Impl::Slot* s = impl_->slot(id);
  if (!s || !s->has_destination) return 0.0f;
  const dtCrowdAgent* ag = impl_->agent(*s);
  const float straight = dtVdist(ag->npos, &s->destination.x);
  if (s->arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return straight;
  const float near = impl_->corner_distance(*ag);
  if (near >= 0 && ag->ncorners > 0) return near;
  const dtPolyRef* polys = ag->corridor.getPath();
  const int npolys = ag->corridor.getPathCount();
  if (npolys == 0) return straight;
  std::vector<float> corners(kMaxCorners * 3);
  int n = 0;
  if (dtStatusFailed(impl_->mesh.query->findStraightPath(ag->npos, ag->corridor.getTarget(), polys, npolys,
                                                         corners.data(), nullptr, nullptr, &n, kMaxCorners)) ||
      n == 0)
    return straight;
  float d = dtVdist(ag->npos, &corners[0]);
  for (int i = 1; i < n; ++i) d += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
  return d;
}

void Crowd::update(float dt) {
  if (!(dt > 0)) return;
  impl_->crowd->update(std::min(dt, impl_->settings.max_dt), nullptr);
  for (auto& s : impl_->slots) {
    if (s.agent < 0 || !s.has_destination || s.arrived || s.stopped) continue;
    const dtCrowdAgent* ag = impl_->agent(s);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial) continue;
    const float d = impl_->corner_distance(*ag);
    if (d < 0 || d > std::max(s.params.stopping_distance, kMinArrive)) continue;
    s.arrived = true;
    impl_->crowd->resetMoveTarget(s.agent);
    impl_->halt(s);
  }
}

}  // namespace ef::nav
