// Only physics-module headers here: see world_link_types.h.
#include "platform/scene_physics/world_link.h"

#include "platform/physics/physics_world.h"

namespace ef {

// The world's own types live in ef::phys; this file is the one place that speaks both.
using namespace phys;

namespace {

// Translates the link's body type to the world's. Dynamic leaves the switch and shares the final
// return, so a value outside the enum also becomes Dynamic.
BodyType body_type(LinkBodyType t) {
  switch (t) {
    case LinkBodyType::Static: return BodyType::Static;
    case LinkBodyType::Kinematic: return BodyType::Kinematic;
    case LinkBodyType::Dynamic: break;
  }
  return BodyType::Dynamic;
}

// Same pattern as body_type, with Box as the result for Box itself and for a value outside the
// enum.
ShapeType shape_type(LinkShape s) {
  switch (s) {
    case LinkShape::Sphere: return ShapeType::Sphere;
    case LinkShape::Capsule: return ShapeType::Capsule;
    case LinkShape::Mesh: return ShapeType::Mesh;
    case LinkShape::Box: break;
  }
  return ShapeType::Box;
}

}  // namespace

// Creates the world this link owns for its whole life. Only gravity and the trigger query flag are
// carried over; whatever else PhysicsSettings holds keeps its default.
WorldLink::WorldLink(const LinkSettings& s) {
  PhysicsSettings settings;
  settings.gravity = s.gravity;
  settings.queries_hit_triggers = s.queries_hit_triggers;
  world_ = std::make_unique<PhysicsWorld>(settings);
}

// Defined here because the header only forward-declares PhysicsWorld, and unique_ptr needs the
// complete type to delete it.
WorldLink::~WorldLink() = default;

void WorldLink::step(float dt) { world_->step(dt); }
void WorldLink::trim() { world_->trim(); }
void WorldLink::set_gravity(glm::vec3 g) { world_->set_gravity(g); }
void WorldLink::set_queries_hit_triggers(bool on) { world_->set_queries_hit_triggers(on); }
void WorldLink::set_layers_collide(uint32_t a, uint32_t b, bool c) { world_->set_layers_collide(a, b, c); }

BodyId WorldLink::create_body(const LinkBodyDef& d) {
  // Copied field by field, so a field added to LinkBodyDef must be added here too, or the world
  // silently gets BodyDef's default.
  BodyDef def;
  def.type = body_type(d.type);
  def.position = d.position;
  def.rotation = d.rotation;
  def.mass = d.mass;
  def.use_gravity = d.use_gravity;
  def.freeze_all = d.freeze_all;
  def.continuous = d.continuous;
  def.linear_damping = d.linear_damping;
  def.angular_damping = d.angular_damping;
  def.user_data = d.user_data;
  def.group = d.group;
  return world_->create_body(def);
}

void WorldLink::set_group(BodyId id, uint64_t group) { world_->set_group(id, group); }

void WorldLink::destroy_body(BodyId id) { world_->destroy_body(id); }
bool WorldLink::exists(BodyId id) const { return world_->exists(id); }
glm::vec3 WorldLink::position(BodyId id) const { return world_->position(id); }
glm::quat WorldLink::rotation(BodyId id) const { return world_->rotation(id); }

void WorldLink::set_pose(BodyId id, glm::vec3 p, glm::quat q, bool bounds_now) {
  world_->set_pose(id, p, q, bounds_now);
}

void WorldLink::prefetch_pose(BodyId id, bool deep) const { world_->prefetch_pose(id, deep); }

void WorldLink::set_kinematic(BodyId id, bool on) { world_->set_kinematic(id, on); }
// The world's answer is handed back to the caller, unlike with the other flag setters here.
bool WorldLink::set_parked(BodyId id, bool parked) { return world_->set_parked(id, parked); }
void WorldLink::set_use_gravity(BodyId id, bool on) { world_->set_use_gravity(id, on); }
void WorldLink::set_freeze_all(BodyId id, bool on) { world_->set_freeze_all(id, on); }
glm::vec3 WorldLink::velocity(BodyId id) const { return world_->velocity(id); }
void WorldLink::set_velocity(BodyId id, glm::vec3 v) { world_->set_velocity(id, v); }
glm::vec3 WorldLink::angular_velocity(BodyId id) const { return world_->angular_velocity(id); }
void WorldLink::set_angular_velocity(BodyId id, glm::vec3 w) { world_->set_angular_velocity(id, w); }
void WorldLink::set_mass(BodyId id, float m) { world_->set_mass(id, m); }
void WorldLink::add_force(BodyId id, glm::vec3 f, ForceMode m) { world_->add_force(id, f, m); }

void WorldLink::add_explosion_force(BodyId id, float force, glm::vec3 c, float r, float up, ForceMode m) {
  world_->add_explosion_force(id, force, c, r, up, m);
}

bool WorldLink::is_sleeping(BodyId id) const { return world_->is_sleeping(id); }
void WorldLink::wake(BodyId id) { world_->wake(id); }

// Builds the world's collider definition from the link's. The local offset travels in the
// definition as centre and rotation, while wp and wr go separately as the world pose.
ColliderId WorldLink::add_collider(BodyId body, const LinkColliderDef& d, glm::vec3 wp, glm::quat wr) {
  ColliderDef def;
  def.shape = shape_type(d.shape);
  def.center = d.center;
  def.local_rotation = d.rotation;
  def.size = d.size;
  def.radius = d.radius;
  def.height = d.height;
  // Mesh data and the box, sphere and capsule sizes are all handed over whatever the shape; the
  // shape value tells them apart.
  def.vertices = d.vertices;
  def.indices = d.indices;
  def.is_trigger = d.is_trigger;
  def.layer = d.layer;
  def.user_data = d.user_data;
  return world_->add_collider(body, def, wp, wr);
}

void WorldLink::remove_collider(ColliderId id) { world_->remove_collider(id); }
void WorldLink::set_trigger(ColliderId id, bool on) { world_->set_collider_trigger(id, on); }
void WorldLink::set_layer(ColliderId id, uint32_t layer) { world_->set_collider_layer(id, layer); }
void WorldLink::set_local_pose(ColliderId id, glm::vec3 c, glm::quat q) { world_->set_collider_local_pose(id, c, q); }
void WorldLink::set_world_pose(ColliderId id, glm::vec3 p, glm::quat q) { world_->set_collider_world_pose(id, p, q); }

JointId WorldLink::create_fixed_joint(BodyId a, BodyId b) { return world_->create_fixed_joint(a, b); }
// The limit definition is a world type already and passes through unconverted. Its angles are in
// radians: RagdollJoint::def turns a swing of 45 degrees into about 0.785.
JointId WorldLink::create_limited_joint(BodyId a, BodyId b, const phys::LimitedJointDef& def) {
  return world_->create_limited_joint(a, b, def);
}
void WorldLink::destroy_joint(JointId id) { world_->destroy_joint(id); }
bool WorldLink::exists(JointId id) const { return world_->exists(id); }

CharacterId WorldLink::create_character(const LinkCharacterDef& d) {
  // As with bodies, each field is copied by hand; the slope limit stays in degrees.
  CharacterDef def;
  def.position = d.position;
  def.radius = d.radius;
  def.height = d.height;
  def.step_height = d.step_height;
  def.slope_limit_deg = d.slope_limit_deg;
  def.skin = d.skin;
  def.layer = d.layer;
  def.user_data = d.user_data;
  return world_->create_character(def);
}

void WorldLink::destroy_character(CharacterId id) { world_->destroy_character(id); }
glm::vec3 WorldLink::character_position(CharacterId id) const { return world_->character_position(id); }
void WorldLink::set_character_position(CharacterId id, glm::vec3 p) { world_->set_character_position(id, p); }

void WorldLink::set_character_layer(CharacterId id, uint32_t layer) {
  // The layer belongs to the character's collider, so that collider is looked up first and changed
  // like any other.
  world_->set_collider_layer(world_->character_collider(id), layer);
}

// Moves the character and converts the result. Each hit's collider id is swapped for its user data
// right after the move, so the caller needs no collider lookup later.
LinkMove WorldLink::move_character(CharacterId id, glm::vec3 delta) {
  MoveResult r = world_->move_character(id, delta);
  LinkMove out;
  out.grounded = r.grounded;
  for (const ControllerHit& h : r.hits)
    out.hits.push_back({world_->collider_user_data(h.collider), h.point, h.normal, h.move_direction, h.move_length});
  return out;
}

std::optional<LinkRayHit> WorldLink::raycast(glm::vec3 o, glm::vec3 d, float max_distance, uint32_t mask) const {
  std::optional<RayHit> hit = world_->raycast(o, d, max_distance, mask);
  // A miss is an empty optional, so there is no collider to look up.
  if (!hit) return std::nullopt;
  return LinkRayHit{world_->collider_user_data(hit->collider), hit->point, hit->normal, hit->distance};
}

// Convenience form that returns a new vector on each call; frequent callers can keep a vector and
// use the overload below.
std::vector<uint64_t> WorldLink::overlap_sphere(glm::vec3 c, float r, uint32_t mask) const {
  std::vector<uint64_t> out;
  overlap_sphere(c, r, mask, out);
  return out;
}

// Gathers collider ids into overlap_ids_, then translates them to user data in the same order.
// That scratch list is a mutable member, so this const method still changes shared state, and
// overlap queries on one link must not run at the same time.
void WorldLink::overlap_sphere(glm::vec3 c, float r, uint32_t mask, std::vector<uint64_t>& out) const {
  out.clear();
  world_->overlap_sphere(c, r, overlap_ids_, mask);
  // One entry per id, without merging: two colliders carrying the same user data, say 7, give 7
  // twice.
  for (ColliderId id : overlap_ids_) out.push_back(world_->collider_user_data(id));
}

bool WorldLink::check_sphere(glm::vec3 c, float r, uint32_t mask) const { return world_->check_sphere(c, r, mask); }

// Replaces the contents of out with copies of the world's collision events. Sides a and b keep
// their order, which the contact normals and the relative velocity depend on.
void WorldLink::collision_enters(std::vector<LinkCollision>& out) const {
  out.clear();
  for (const CollisionEvent& e : world_->collision_enters()) {
    LinkCollision c;
    // Looked up now, while the event's collider ids can still be resolved; the copy holds no ids.
    c.user_a = world_->collider_user_data(e.collider_a);
    c.user_b = world_->collider_user_data(e.collider_b);
    // Only the first point_count entries of points are filled: a count of 2 copies points 0 and 1.
    for (uint32_t i = 0; i < e.point_count; ++i)
      c.contacts.push_back({e.points[i].position, e.points[i].normal, e.points[i].separation});
    c.relative_velocity = e.relative_velocity;
    out.push_back(c);
  }
}

namespace {
// A template over the event range, so enters and stays share one loop without naming the type the
// world returns. The order of the pair matters: trigger first, the other collider second.
template <class Span>
void copy_triggers(const PhysicsWorld& w, Span events, std::vector<LinkTrigger>& out) {
  // Cleared first, so a step without events leaves an empty list and not the previous one.
  out.clear();
  for (const TriggerEvent& e : events) out.push_back({w.collider_user_data(e.trigger), w.collider_user_data(e.other)});
}
}  // namespace

// Both lists are read from the world at the time of the call, so fetch them after a step and
// before the next one.
void WorldLink::trigger_enters(std::vector<LinkTrigger>& out) const { copy_triggers(*world_, world_->trigger_enters(), out); }
void WorldLink::trigger_stays(std::vector<LinkTrigger>& out) const { copy_triggers(*world_, world_->trigger_stays(), out); }

std::size_t WorldLink::body_count() const { return world_->body_count(); }

}  // namespace ef
