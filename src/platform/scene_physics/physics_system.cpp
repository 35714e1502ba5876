#include "platform/scene_physics/physics_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene_physics/character_controller.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/mesh_collider.h"
#include "platform/scene_physics/fixed_joint.h"
#include "platform/scene_physics/ragdoll_joint.h"
#include "platform/scene_physics/physics_settings_file.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

namespace {

constexpr float kPoseEpsilon = 1e-5f;

constexpr size_t kObjectRoom = 4096;
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(kPoseEpsilon))); }
bool near(glm::quat a, glm::quat b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < kPoseEpsilon; }

}  // namespace

template <class Rec, class C>
Rec* PhysicsSystem::find_rec(std::vector<Rec>& recs, const C& c) {
  const int32_t slot = c.physics_slot_;
  return slot >= 0 && size_t(slot) < recs.size() && recs[size_t(slot)].raw == &c ? &recs[size_t(slot)] : nullptr;
}

template <class Rec, class Poll>
void PhysicsSystem::erase_rec(std::vector<Rec>& recs, Rec& rec, std::vector<Poll>& polls) {
  Poll& poll = polls[size_t(&rec - recs.data())];
  if (&poll != &polls.back()) poll = polls.back();
  polls.pop_back();
  erase_rec(recs, rec);
}

template <class Rec>
void PhysicsSystem::erase_rec(std::vector<Rec>& recs, Rec& rec) {
  rec.raw->physics_slot_ = -1;
  if (&rec != &recs.back()) {
    const auto to = int32_t(&rec - recs.data());
    rec = std::move(recs.back());
    rec.raw->physics_slot_ = to;
    relink(rec, int32_t(recs.size() - 1), to);
  }
  recs.pop_back();
}

void PhysicsSystem::relink(const BodyRec& rec, int32_t from, int32_t to) {
  if (ObjectEntry& e = entry(rec.raw->object()); e.body == from) e.body = to;
  // The last record moved: it was the list's last, if listed.
  if (!moving_.empty() && moving_.back() == from) {
    moving_.pop_back();
    moving_.insert(std::lower_bound(moving_.begin(), moving_.end(), to), to);
  }
}

void PhysicsSystem::list_moving(int32_t slot, bool gone) {
  const BodyRec& rec = bodies_[size_t(slot)];
  const bool want = !gone && rec.applied.type == LinkBodyType::Dynamic && !rec.applied.freeze_all;
  const auto at = std::lower_bound(moving_.begin(), moving_.end(), slot);
  const bool has = at != moving_.end() && *at == slot;
  if (want && !has) moving_.insert(at, slot);
  else if (!want && has) moving_.erase(at);
}

void PhysicsSystem::relink(const ColliderRec& rec, int32_t from, int32_t to) {
  if (ObjectEntry& e = entry(rec.raw->object()); e.collider == from) e.collider = to;
}

PhysicsSystem::BodyFields PhysicsSystem::fields_of(const Rigidbody& rb) {
  return {rb.mass, rb.is_kinematic, rb.use_gravity, rb.freeze_all, rb.continuous, rb.drag, rb.angular_drag};
}

PhysicsSystem::ObjectEntry& PhysicsSystem::entry(const GameObject& obj) {
  const uint32_t i = obj.handle.index;
  if (i >= objects_.size()) objects_.resize(std::max<size_t>(size_t(i) + 1, objects_.size() * 2));
  ObjectEntry& e = objects_[i];
  if (e.generation != obj.handle.generation) e = ObjectEntry{obj.handle.generation};
  return e;
}

const PhysicsSystem::ObjectEntry* PhysicsSystem::find_entry(const GameObject& obj) const {
  const uint32_t i = obj.handle.index;
  if (i >= objects_.size() || objects_[i].generation != obj.handle.generation) return nullptr;
  const ObjectEntry& e = objects_[i];
  return e.bodies + e.colliders + e.characters > 0 ? &e : nullptr;
}

bool PhysicsSystem::has_physics(const GameObject& obj) const { return find_entry(obj) != nullptr; }

// The engine lists moved objects only if watched: the rest of a moving hierarchy has nothing here.
void PhysicsSystem::watch(GameObject& obj, const ObjectEntry& e) {
  obj.watch_moves(e.bodies + e.colliders + e.characters > 0);
}

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<WorldLink>(LinkSettings{})) {
  engine_.add_system(this);
  engine_.provide<PhysicsQueries>(this);
  engine_.provide<PhysicsSystem>(this);
  engine_.set_track_moves(true);
  objects_.resize(kObjectRoom);  // object handles of a big level; grows by doubling past that
  moved_colliders_.reserve(4096);
  moved_bodies_.reserve(4096);
  moved_own_colliders_.reserve(4096);
  moving_.reserve(1024);
  waiting_joints_.reserve(64);
  ready_joints_.reserve(64);
  handler_lists_.resize(2);
  for (auto& l : handler_lists_) l.reserve(64);
  // Parents first, so colliders find their bodies.
  for (auto* rb : engine_.find_components<Rigidbody>())
    if (rb->is_active_and_enabled()) add_body(*rb);
  for (auto* c : engine_.find_components<Collider>())
    if (c->is_active_and_enabled()) {
      if (auto* cc = dynamic_cast<CharacterController*>(c)) add_character(*cc);
      else add_collider(*c);
    }
  for (auto* j : engine_.find_components<FixedJoint>())
    if (j->is_active_and_enabled()) add_joint(*j);
}

PhysicsSystem::~PhysicsSystem() {
  // Components outlive us: they must not call back into a dead system.
  for (auto& r : colliders_)
    if (Collider* c = r.component.get()) c->system_ = nullptr, c->body_ = nullptr, c->physics_slot_ = -1, c->object().watch_moves(false);
  for (auto& r : characters_)
    if (CharacterController* c = r.component.get()) c->system_ = nullptr, c->physics_slot_ = -1, c->object().watch_moves(false);
  for (auto& r : bodies_)
    if (Rigidbody* b = r.component.get()) b->system_ = nullptr, b->physics_slot_ = -1, b->object().watch_moves(false);
  for (auto& r : joints_)
    if (FixedJoint* j = r.component.get()) j->system_ = nullptr, j->physics_slot_ = -1;
  if (engine_.find_service<PhysicsSystem>() == this) {
    engine_.set_track_moves(false);
    engine_.take_moved(moved_scratch_);
    engine_.provide<PhysicsQueries>(nullptr);
    engine_.provide<PhysicsSystem>(nullptr);
  }
  engine_.remove_system(this);
}

bool PhysicsSystem::load_settings(const std::filesystem::path& path) {
  PhysicsFileSettings s;
  std::string error;
  if (!read_physics_settings(path, s, error)) {
    engine_.log().write("physics settings not loaded, keeping defaults: " + error);
    return false;
  }
  world_->set_gravity(s.gravity);
  world_->set_queries_hit_triggers(s.queries_hit_triggers);
  for (auto [a, b] : ignored_pairs_) world_->set_layers_collide(uint32_t(a), uint32_t(b), true);
  for (auto [a, b] : s.ignore_layer_pairs) world_->set_layers_collide(uint32_t(a), uint32_t(b), false);
  ignored_pairs_ = s.ignore_layer_pairs;
  return true;
}

Collider* PhysicsSystem::collider_from(uint64_t user) const {
  if (!components_ || user == 0) return nullptr;
  void* p = components_->get(Handle{uint32_t(user >> 32), uint32_t(user & 0xFFFFFFFFu)});
  return p ? component_cast<Collider>(static_cast<Component*>(p)) : nullptr;
}

Ref<Collider> PhysicsSystem::collider_ref(uint64_t user) const { return Ref<Collider>(collider_from(user)); }

bool PhysicsSystem::in_world(const Collider* c) const {
  return c && c->system_ == this && c->is_active_and_enabled();
}

// --- colliders -----------------------------------------------------------

PhysicsSystem::BodyRec* PhysicsSystem::owner_for(const GameObject& obj) {
  // Ancestors without a body are passed by the table, not by a look at their components.
  for (const GameObject* o = &obj; o; o = o->parent()) {
    const ObjectEntry* e = find_entry(*o);
    if (!e || e->bodies == 0) continue;
    if (e->body >= 0 && bodies_[size_t(e->body)].object == o) {
      if (BodyRec& rec = bodies_[size_t(e->body)]; rec.id.valid()) return &rec;
      continue;
    }
    for (auto& c : o->components())
      if (auto* rb = component_cast<Rigidbody>(c.get()); rb && rb->system_ == this)
        if (BodyRec* rec = find_rec(bodies_, *rb); rec && rec->id.valid()) return rec;
  }
  return nullptr;
}

void PhysicsSystem::add_collider(Collider& c) {
  components_ = c.handle_table;
  if (ColliderRec* rec = find_rec(colliders_, c)) {
    if (rec->parked) {
      rec->parked = false;
      refresh(*rec);
    }
    return;
  }
  c.physics_slot_ = int32_t(colliders_.size());
  ColliderRec& rec = colliders_.emplace_back();
  rec.raw = &c;
  rec.object = &c.object();
  rec.component = &c;
  rec.kind = collider_kind(c);
  collider_polls_.push_back({&c, {}, rec.kind});
  c.system_ = this;
  ObjectEntry& e = entry(c.object());
  e.collider = ++e.colliders == 1 ? c.physics_slot_ : -1;
  watch(c.object(), e);
  refresh(rec);
}

void PhysicsSystem::remove_collider(Collider& c) {
  ColliderRec* rec = find_rec(colliders_, c);
  if (!rec) return;
  world_->remove_collider(rec->id);
  ObjectEntry& e = entry(c.object());
  --e.colliders;
  e.collider = -1;
  watch(c.object(), e);
  erase_rec(colliders_, *rec, collider_polls_);
  c.system_ = nullptr;
  c.body_ = nullptr;
}

void PhysicsSystem::disable_collider(Collider& c) {
  if (!c.object().active_in_hierarchy())
    if (ColliderRec* rec = find_rec(colliders_, c); rec && rec->id.valid())
      if (Rigidbody* owner = rec->owner.get(); owner && parked(owner)) {
        rec->parked = true;
        return;
      }
  remove_collider(c);
}

void PhysicsSystem::refresh_collider(Collider& c) {
  if (ColliderRec* rec = find_rec(colliders_, c)) refresh(*rec);
}

// Owners change only through add_body, remove_body, rebuild_body and hierarchy_changed, which
// look them up afresh; the per-step sync reuses the last one.
PhysicsSystem::BodyRec* PhysicsSystem::known_owner(const ColliderRec& rec) {
  if (!rec.owner_id.valid()) return nullptr;
  Rigidbody* rb = rec.owner.get();
  if (rb && rb->system_ == this)
    if (BodyRec* owner = find_rec(bodies_, *rb); owner && owner->id == rec.owner_id) return owner;
  return owner_for(rec.raw->object());
}

void PhysicsSystem::refresh(ColliderRec& rec, bool find_owner) {
  Collider* c = rec.component.get();
  if (!c) return;
  BodyRec* owner = find_owner || !rec.id.valid() ? owner_for(c->object()) : known_owner(rec);
  const bool mesh = rec.kind == ColliderKind::Mesh;
  if (owner && mesh) {
    if (!rec.warned) engine_.log().write("MeshCollider on '" + c->object().name() + "' cannot move with a body; it stays static");
    rec.warned = true;
    owner = nullptr;
  }
  const Rigidbody* owner_rb = owner ? owner->component.get() : nullptr;
  ColliderPlacement want = place_collider(*c, owner_rb ? &owner_rb->object() : nullptr);
  want.def.user_data = key(*c);
  const BodyId want_body = owner ? owner->id : BodyId{};
  const ColliderPlacement& had = rec.applied;
  const bool exists = rec.id.valid();
  if (!exists || want_body != rec.owner_id || want.def.shape != had.def.shape || !near(want.dims, had.dims) ||
      (mesh && want.valid != had.valid)) {
    world_->remove_collider(rec.id);
    rec.id = want.valid ? world_->add_collider(want_body, want.def, want.world_position, want.world_rotation) : ColliderId{};
    if (!rec.id.valid() && !rec.warned) engine_.log().write("collider on '" + c->object().name() + "' has a bad shape");
    rec.warned = rec.warned || !rec.id.valid();
  } else {
    if (want.def.is_trigger != had.def.is_trigger) world_->set_trigger(rec.id, want.def.is_trigger);
    if (want.def.layer != had.def.layer) world_->set_layer(rec.id, want.def.layer);
    if (want_body.valid()) {
      if (!near(want.def.center, had.def.center) || !near(want.def.rotation, had.def.rotation))
        world_->set_local_pose(rec.id, want.def.center, want.def.rotation);
    } else if (!near(want.world_position, had.world_position) || !near(want.world_rotation, had.world_rotation)) {
      world_->set_world_pose(rec.id, want.world_position, want.world_rotation);
    }
  }
  want.def.vertices.clear();
  want.def.indices.clear();
  rec.applied = std::move(want);
  rec.owner_id = want_body;
  rec.owner = owner ? owner->component : Ref<Rigidbody>();
  rec.seen_version = c->object().transform_version();
  poll_of(rec).fields = collider_fields(*c, rec.kind);
  if (mesh) rec.mesh = static_cast<const MeshCollider*>(c)->mesh;
  rec.scale = c->object().lossy_scale();
  rec.same_object = owner_rb && &owner_rb->object() == &c->object();
  c->body_ = rec.owner;
}

// Walks the subtree rather than every collider: a body joining or leaving (each limb of a wave of
// enemies) would otherwise cost a pass over the whole scene.
void PhysicsSystem::refresh_colliders_under(const GameObject& root) {
  walk_.clear();
  walk_.push_back(&root);
  while (!walk_.empty()) {
    const GameObject* o = walk_.back();
    walk_.pop_back();
    // What is being destroyed with the body leaves next: no new home for its colliders.
    if (!o->being_destroyed())
      for (const auto& c : o->components())
        if (auto* col = component_cast<Collider>(c.get()))
          if (ColliderRec* rec = find_rec(colliders_, *col); rec && !rec->parked) refresh(*rec);
    walk_.insert(walk_.end(), o->children().begin(), o->children().end());
  }
}

// --- bodies --------------------------------------------------------------

LinkBodyDef PhysicsSystem::body_def(const Rigidbody& rb) const {
  LinkBodyDef d;
  d.type = rb.is_kinematic ? LinkBodyType::Kinematic : LinkBodyType::Dynamic;
  d.position = rb.object().position();
  d.rotation = rb.object().rotation();
  d.mass = rb.mass > 0.0f ? rb.mass : 1.0f;
  d.use_gravity = rb.use_gravity;
  d.freeze_all = rb.freeze_all;
  d.continuous = rb.continuous;
  d.linear_damping = std::clamp(rb.drag, 0.0f, 1.0f);
  d.angular_damping = std::clamp(rb.angular_drag, 0.0f, 1.0f);
  d.user_data = key(rb);
  // The kinematic bodies of one hierarchy (a posed ragdoll) share a broadphase entry.
  d.group = (uint64_t(1) << 63) | key(rb.object().root());
  return d;
}

void PhysicsSystem::add_body(Rigidbody& rb) {
  if (auto* cc = rb.object().get_component<CharacterController>(); cc && cc->is_active_and_enabled()) {
    engine_.log().write("'" + rb.object().name() + "': a Rigidbody next to a CharacterController is not supported; the Rigidbody is ignored");
    return;
  }
  if (BodyRec* had = find_rec(bodies_, rb)) {
    if (had->parked) unpark(*had);
    return;
  }
  rb.physics_slot_ = int32_t(bodies_.size());
  BodyRec& rec = bodies_.emplace_back();
  rec.raw = &rb;
  rec.object = &rb.object();
  rec.component = &rb;
  body_polls_.push_back({&rb, fields_of(rb)});
  rb.system_ = this;
  ObjectEntry& e = entry(rb.object());
  e.body = ++e.bodies == 1 ? rb.physics_slot_ : -1;
  watch(rb.object(), e);
  rec.applied = body_def(rb);
  rec.id = world_->create_body(rec.applied);
  rec.seen_version = rb.object().transform_version();
  rb.body_index_ = rec.id.index;
  rb.body_generation_ = rec.id.generation;
  list_moving(rb.physics_slot_);
  refresh_colliders_under(rb.object());
  refresh_waiting_joints();
}

void PhysicsSystem::detach_colliders_of(BodyRec& rec) {
  // The world drops a body's colliders with it; forget ours first so they get rebuilt. A
  // body's colliders lie on its object or below it (their owner is their nearest body above).
  walk_.clear();
  walk_.push_back(&rec.raw->object());
  while (!walk_.empty()) {
    const GameObject* o = walk_.back();
    walk_.pop_back();
    if (const ObjectEntry* e = find_entry(*o); e && e->colliders > 0)
      for (const auto& comp : o->components())
        if (auto* col = component_cast<Collider>(comp.get()))
          if (ColliderRec* c = find_rec(colliders_, *col); c && c->owner_id == rec.id && c->id.valid()) {
            world_->remove_collider(c->id);
            c->id = {};
          }
    walk_.insert(walk_.end(), o->children().begin(), o->children().end());
  }
}

void PhysicsSystem::disable_body(Rigidbody& rb) {
  if (!rb.object().active_in_hierarchy())
    if (BodyRec* found = find_rec(bodies_, rb)) {
      BodyRec& rec = *found;
      if (rec.parked) return;
      if (rec.id.valid() && rec.applied.type != LinkBodyType::Static && world_->set_parked(rec.id, true)) {
        rec.parked = true;
        return;
      }
    }
  remove_body(rb);
}

void PhysicsSystem::unpark(BodyRec& rec) {
  rec.parked = false;
  world_->set_parked(rec.id, false);
  world_->set_velocity(rec.id, glm::vec3(0.0f));
  world_->set_angular_velocity(rec.id, glm::vec3(0.0f));
  rec.seen_version = ~0ull;  // placed where its object now is
  refresh(rec);
  refresh_waiting_joints();  // a joint made while it was parked waited for it
}

bool PhysicsSystem::parked(const Rigidbody* rb) {
  if (!rb) return false;
  const BodyRec* rec = find_rec(bodies_, *rb);
  return rec && rec->parked;
}

void PhysicsSystem::remove_body(Rigidbody& rb) {
  BodyRec* rec = find_rec(bodies_, rb);
  if (!rec) return;
  const BodyId gone = rec->id;
  detach_colliders_of(*rec);
  world_->destroy_body(gone);
  ObjectEntry& e = entry(rb.object());
  --e.bodies;
  e.body = -1;
  watch(rb.object(), e);
  std::vector<Ref<FixedJoint>> joints = std::move(rec->joints);
  list_moving(int32_t(rec - bodies_.data()), true);
  erase_rec(bodies_, *rec, body_polls_);
  rb.system_ = nullptr;
  rb.body_index_ = rb.body_generation_ = 0;
  refresh_colliders_under(rb.object());
  refresh_joints_of(gone, joints);
}

void PhysicsSystem::refresh_body(Rigidbody& rb) {
  if (BodyRec* rec = find_rec(bodies_, rb)) refresh(*rec);
}

void PhysicsSystem::rebuild_body(BodyRec& rec) {
  Rigidbody& rb = *rec.component;
  const glm::vec3 v = world_->velocity(rec.id), w = world_->angular_velocity(rec.id);
  const BodyId gone = rec.id;
  detach_colliders_of(rec);
  world_->destroy_body(rec.id);
  poll_of(rec).fields = fields_of(rb);
  rec.applied = body_def(rb);
  rec.id = world_->create_body(rec.applied);
  rec.seen_version = rb.object().transform_version();
  rb.body_index_ = rec.id.index;
  rb.body_generation_ = rec.id.generation;
  list_moving(int32_t(&rec - bodies_.data()));
  world_->set_velocity(rec.id, v);
  world_->set_angular_velocity(rec.id, w);
  refresh_colliders_under(rb.object());
  refresh_joints_of(gone, rec.joints);
}

void PhysicsSystem::refresh(BodyRec& rec, bool before_step) {
  Rigidbody* rb = rec.component.get();
  if (!rb) return;
  poll_of(rec).fields = fields_of(*rb);
  LinkBodyDef want = body_def(*rb);
  LinkBodyDef& had = rec.applied;
  if (want.continuous != had.continuous || want.linear_damping != had.linear_damping ||
      want.angular_damping != had.angular_damping) {
    rebuild_body(rec);
    return;
  }
  if (want.group != had.group) world_->set_group(rec.id, want.group);
  if (want.type != had.type) world_->set_kinematic(rec.id, want.type == LinkBodyType::Kinematic);
  if (want.use_gravity != had.use_gravity) world_->set_use_gravity(rec.id, want.use_gravity);
  if (want.freeze_all != had.freeze_all) world_->set_freeze_all(rec.id, want.freeze_all);
  if (want.mass != had.mass) world_->set_mass(rec.id, want.mass);
  const uint64_t v = rb->object().transform_version();
  if (v != rec.seen_version) {
    world_->set_pose(rec.id, want.position, want.rotation, !before_step);
    rec.seen_version = v;
  }
  want.position = had.position;
  want.rotation = had.rotation;
  had = want;
  list_moving(int32_t(&rec - bodies_.data()));
}

// --- characters ----------------------------------------------------------

LinkCharacterDef PhysicsSystem::character_def(const CharacterController& cc) const {
  LinkCharacterDef d;
  d.position = cc.object().position() + cc.center;
  d.radius = cc.radius;
  d.height = cc.height;
  d.step_height = cc.step_offset;
  d.slope_limit_deg = cc.slope_limit;
  d.skin = cc.skin_width;
  d.layer = uint32_t(cc.object().layer());
  d.user_data = key(cc);
  return d;
}

void PhysicsSystem::add_character(CharacterController& cc) {
  components_ = cc.handle_table;
  if (find_rec(characters_, cc)) return;
  if (auto* rb = cc.object().get_component<Rigidbody>(); rb && rb->system_ == this) {
    engine_.log().write("'" + cc.object().name() + "': a Rigidbody next to a CharacterController is not supported; the Rigidbody is ignored");
    remove_body(*rb);
  }
  cc.physics_slot_ = int32_t(characters_.size());
  CharacterRec& rec = characters_.emplace_back();
  rec.raw = &cc;
  rec.component = &cc;
  cc.system_ = this;
  ObjectEntry& e = entry(cc.object());
  ++e.characters;
  watch(cc.object(), e);
  refresh(rec);
}

void PhysicsSystem::remove_character(CharacterController& cc) {
  CharacterRec* rec = find_rec(characters_, cc);
  if (!rec) return;
  world_->destroy_character(rec->id);
  ObjectEntry& e = entry(cc.object());
  --e.characters;
  watch(cc.object(), e);
  erase_rec(characters_, *rec);
  cc.system_ = nullptr;
  cc.grounded_ = false;
}

void PhysicsSystem::refresh(CharacterRec& rec) {
  CharacterController* cc = rec.component.get();
  if (!cc) return;
  LinkCharacterDef want = character_def(*cc);
  const LinkCharacterDef& had = rec.applied;
  if (!rec.id.valid() || want.radius != had.radius || want.height != had.height ||
      want.step_height != had.step_height || want.slope_limit_deg != had.slope_limit_deg || want.skin != had.skin) {
    world_->destroy_character(rec.id);
    rec.id = world_->create_character(want);
    if (!rec.id.valid()) engine_.log().write("CharacterController on '" + cc->object().name() + "' has a bad shape");
  } else {
    if (want.layer != had.layer) world_->set_character_layer(rec.id, want.layer);
    if (cc->object().transform_version() != rec.seen_version || !near(cc->center, rec.applied_center))
      world_->set_character_position(rec.id, want.position);
  }
  rec.applied = want;
  rec.applied_center = cc->center;
  rec.seen_version = cc->object().transform_version();
}

bool PhysicsSystem::move_character(CharacterController& cc, glm::vec3 delta) {
  if (CharacterRec* found = find_rec(characters_, cc); !found || !found->id.valid()) return false;
  sync_if_moved();  // walls moved by game code this frame block the move already
  CharacterRec& rec = *find_rec(characters_, cc);
  refresh(rec);
  GameObject& obj = cc.object();
  const glm::vec3 before = obj.position();
  LinkMove result = world_->move_character(rec.id, delta);
  obj.set_position(world_->character_position(rec.id) - cc.center);
  rec.seen_version = obj.transform_version();
  cc.grounded_ = result.grounded;

  if (rec.frame != engine_.frame_index()) {
    rec.frame = engine_.frame_index();
    rec.frame_motion = glm::vec3(0.0f);
  }
  rec.frame_motion += obj.position() - before;
  const float dt = engine_.time().delta;
  cc.velocity_ = dt > 0.0f ? rec.frame_motion / dt : glm::vec3(0.0f);

  // Resolve every hit before any handler runs: handlers may remove colliders.
  InlineList<std::pair<Ref<Collider>, LinkHit>, decltype(result.hits)::capacity()> hits;
  for (const LinkHit& h : result.hits) hits.push_back({collider_ref(h.user), h});
  Ref<CharacterController> self(&cc);
  for (auto& [ref, h] : hits) {
    Collider* other = ref.get();
    if (!in_world(other) || !self || !self->is_active_and_enabled()) continue;
    ControllerHitInfo info;
    info.collider = other;
    info.rigidbody = other->attached_rigidbody();
    info.object = &other->object();
    info.point = h.point;
    info.normal = h.normal;
    info.move_direction = h.move_direction;
    info.move_length = h.move_length;
    engine_.for_each_component_of(obj, [&](Component& c) { c.on_controller_hit(info); });
  }
  return cc.grounded_;
}

// --- joints --------------------------------------------------------------

void PhysicsSystem::add_joint(FixedJoint& j) {
  if (find_rec(joints_, j)) return;
  j.physics_slot_ = int32_t(joints_.size());
  JointRec& rec = joints_.emplace_back();
  rec.raw = &j;
  rec.component = &j;
  joint_polls_.push_back({&j, nullptr});
  j.system_ = this;
  refresh(rec);
}

void PhysicsSystem::remove_joint(FixedJoint& j) {
  JointRec* rec = find_rec(joints_, j);
  if (!rec) return;
  world_->destroy_joint(rec->id);
  erase_rec(joints_, *rec, joint_polls_);
  j.system_ = nullptr;
}

void PhysicsSystem::refresh(JointRec& rec) {
  FixedJoint* j = rec.component.get();
  if (!j) return;
  Rigidbody* own = j->object().get_component<Rigidbody>();
  Rigidbody* other = j->connected_body.get();
  poll_of(rec).other_seen = other;
  const bool own_ok = own && own->system_ == this && !parked(own);
  const bool other_ok = !other || (other->system_ == this && !parked(other));
  const BodyId a = own_ok ? own->id() : BodyId{};
  const BodyId b = other && other_ok ? other->id() : BodyId{};
  if (rec.id.valid() && world_->exists(rec.id) && a == rec.a && b == rec.b) return;
  world_->destroy_joint(rec.id);
  rec.id = {};
  rec.a = a;
  rec.b = b;
  if (a.valid()) note_joint(own, rec);
  if (b.valid()) note_joint(other, rec);
  if (own_ok && other_ok) {
    if (auto* limited = dynamic_cast<RagdollJoint*>(j)) rec.id = world_->create_limited_joint(a, b, limited->def());
    else rec.id = world_->create_fixed_joint(a, b);
  }
  if (!rec.id.valid() && !rec.listed_waiting) {
    rec.listed_waiting = true;
    waiting_joints_.push_back(rec.component);
  }
}

// A body joined: only a joint still waiting for one of its bodies can take it. They are tried
// in record order, as a walk over every joint would; those still waiting list themselves again.
void PhysicsSystem::refresh_waiting_joints() {
  if (waiting_joints_.empty()) return;
  ready_joints_.clear();
  for (const Ref<FixedJoint>& r : waiting_joints_)
    if (FixedJoint* j = r.get())
      if (JointRec* rec = find_rec(joints_, *j); rec && rec->listed_waiting) {
        rec->listed_waiting = false;
        if (!rec->id.valid()) ready_joints_.push_back(j->physics_slot_);
      }
  waiting_joints_.clear();
  std::sort(ready_joints_.begin(), ready_joints_.end());
  for (int32_t slot : ready_joints_) refresh(joints_[size_t(slot)]);
}

// A body left or was rebuilt: the joints made with it, in record order as a walk over every
// joint would take them. Entries that no longer name it are dropped (a refresh that joins the
// two again lists the joint again).
void PhysicsSystem::refresh_joints_of(BodyId body, std::vector<Ref<FixedJoint>>& joints) {
  ready_joints_.clear();
  std::erase_if(joints, [&](const Ref<FixedJoint>& r) {
    FixedJoint* j = r.get();
    const JointRec* rec = j ? find_rec(joints_, *j) : nullptr;
    if (!rec || (rec->a != body && rec->b != body)) return true;
    ready_joints_.push_back(j->physics_slot_);
    return false;
  });
  std::sort(ready_joints_.begin(), ready_joints_.end());
  for (int32_t slot : ready_joints_) refresh(joints_[size_t(slot)]);
}

void PhysicsSystem::note_joint(const Rigidbody* rb, const JointRec& j) {
  BodyRec* body = rb ? find_rec(bodies_, *rb) : nullptr;
  if (!body) return;
  for (const Ref<FixedJoint>& r : body->joints)
    if (r.get() == j.raw) return;
  body->joints.push_back(j.component);
}

// --- stepping ------------------------------------------------------------

namespace {
template <class F>
void for_subtree(GameObject& obj, F&& f) {
  f(obj);
  for (GameObject* child : obj.children()) for_subtree(*child, f);
}
}  // namespace

void PhysicsSystem::trim() {
  world_->trim();
  colliders_.shrink_to_fit();
  bodies_.shrink_to_fit();
  characters_.shrink_to_fit();
  joints_.shrink_to_fit();
  collider_polls_.shrink_to_fit();
  body_polls_.shrink_to_fit();
  joint_polls_.shrink_to_fit();
  std::erase_if(waiting_joints_, [](const Ref<FixedJoint>& r) { return !r; });
  waiting_joints_.shrink_to_fit();
  // Entries past the engine's trimmed handles name no live object (a slot made there again
  // starts a new generation, which resets its entry).
  const size_t room = std::max(kObjectRoom, engine_.object_handles().slot_count());
  if (objects_.size() > room) {
    objects_.resize(room);
    objects_.shrink_to_fit();
  }
  walk_ = {};
  overlap_keys_ = {};
  moved_scratch_ = {};
  events_ = {};
}

void PhysicsSystem::refresh_colliders_on(GameObject& o) {
  if (!has_physics(o)) return;
  o.for_each_component<Collider>([&](Collider& c) {
    if (auto* cc = component_cast<CharacterController>(&c)) {
      if (CharacterRec* ch = find_rec(characters_, *cc)) refresh(*ch);
    } else if (ColliderRec* rec = find_rec(colliders_, c); rec && !rec->parked) {
      refresh(*rec);
    }
  });
}

void PhysicsSystem::hierarchy_changed(GameObject& obj) {
  // Only what lies under the changed object, so a ragdoll letting go of its limbs one by one
  // costs its own few records, not a walk over every body of the level. Bodies first: their
  // colliders are then placed against the new owners.
  for_subtree(obj, [&](GameObject& o) {
    if (!has_physics(o)) return;
    o.for_each_component<Rigidbody>([&](Rigidbody& rb) {
      if (BodyRec* rec = find_rec(bodies_, rb); rec && !rec->parked) refresh(*rec);
    });
  });
  for_subtree(obj, [&](GameObject& o) { refresh_colliders_on(o); });
}

void PhysicsSystem::layer_changed(GameObject& obj) {
  // A layer belongs to the colliders on the object itself; a body takes none of its own. A dying
  // enemy's root changing layer used to refresh every limb below it.
  refresh_colliders_on(obj);
}

void PhysicsSystem::sync_fields() {
  // The polls lie in order but their components are scattered on the heap: each loop asks for
  // the fields of the component some entries ahead while it compares this one (a comparison is
  // quick, a miss is not: the distance is larger than in the posing loop). A record itself is
  // read only when its fields differ, parked or not: a parked one waits for its return.
  constexpr size_t kAhead = 24;
  const size_t bodies = body_polls_.size();
  for (size_t i = 0; i < bodies; ++i) {
    if (i + kAhead < bodies) __builtin_prefetch(&body_polls_[i + kAhead].raw->mass);  // fields share a line
    const BodyPoll& poll = body_polls_[i];
    if (!(fields_of(*poll.raw) == poll.fields))
      if (BodyRec& rec = bodies_[i]; !rec.parked) refresh(rec, true);
  }
  const size_t colliders = collider_polls_.size();
  for (size_t i = 0; i < colliders; ++i) {
    // The shape's own sizes follow the base's fields in the same line.
    if (i + kAhead < colliders) __builtin_prefetch(&collider_polls_[i + kAhead].raw->center);
    const ColliderPoll& poll = collider_polls_[i];
    const bool differ = !(collider_fields(*poll.raw, poll.kind) == poll.fields) ||
                        (poll.kind == ColliderKind::Mesh &&
                         static_cast<const MeshCollider*>(poll.raw)->mesh != colliders_[i].mesh);
    if (differ)
      if (ColliderRec& rec = colliders_[i]; !rec.parked) refresh(rec, false);
  }
  for (CharacterRec& rec : characters_) refresh(rec);
  // A joint's look goes through its component to the handle of the body it names: the component
  // is fetched two distances ahead, the handle's slot one distance ahead.
  const size_t joints = joint_polls_.size();
  for (size_t i = 0; i < joints; ++i) {
    if (i + 2 * kAhead < joints) __builtin_prefetch(&joint_polls_[i + 2 * kAhead].raw->connected_body);
    if (i + kAhead < joints) joint_polls_[i + kAhead].raw->connected_body.prefetch();
    if (joint_polls_[i].raw->connected_body.get() != joint_polls_[i].other_seen) refresh(joints_[i]);
  }
}

void PhysicsSystem::pose_body(BodyRec& rec, bool before_step) {
  const GameObject& obj = *rec.object;
  const uint64_t v = obj.transform_version();
  if (v == rec.seen_version) return;
  world_->set_pose(rec.id, obj.position(), obj.rotation(), !before_step);
  rec.seen_version = v;
}

bool PhysicsSystem::stands_placed(ColliderRec& rec) {
  const GameObject& obj = *rec.object;
  const uint64_t v = obj.transform_version();
  if (v == rec.seen_version) return true;
  // On its body's own object the collider moves with the body; only a new scale changes it.
  if (!rec.same_object || !rec.id.valid() || obj.lossy_scale() != rec.scale) return false;
  rec.seen_version = v;
  return true;
}

void PhysicsSystem::place_moved(ColliderRec& rec) {
  if (!stands_placed(rec)) refresh(rec, false);
}

void PhysicsSystem::sync_moved(bool before_step) {
  // The list's storage goes back and forth with the engine's, so a steady frame allocates nothing.
  std::vector<Ref<GameObject>>& moved = moved_scratch_;
  engine_.take_moved(moved);
  if (moved.empty()) return;
  // Bodies first, so their colliders are placed on the new pose; the objects with colliders are
  // kept aside for the second pass (most moved objects carry none: meshes).
  std::vector<GameObject*>& with_colliders = moved_colliders_;
  with_colliders.clear();
  std::vector<BodyRec*>& to_pose = moved_bodies_;
  to_pose.clear();
  std::vector<ColliderRec*>& own = moved_own_colliders_;
  own.clear();
  ++sync_pass_;
  for (auto& r : moved) {
    GameObject* o = r.get();
    const ObjectEntry* e = o ? find_entry(*o) : nullptr;
    if (!e) continue;
    if (e->colliders + e->characters > 0) with_colliders.push_back(o);
    if (e->bodies == 0) continue;
    if (e->body >= 0 && bodies_[size_t(e->body)].object == o) {
      if (BodyRec& rec = bodies_[size_t(e->body)]; !rec.parked) {
        to_pose.push_back(&rec);
        // A limb's collider on the limb itself is looked at right after the limb is posed, while
        // its object is at hand.
        ColliderRec* c = e->characters == 0 && e->collider >= 0 ? &colliders_[size_t(e->collider)] : nullptr;
        own.push_back(c && c->object == o && c->same_object && !c->parked && c->id.valid() ? c : nullptr);
      }
      continue;
    }
    o->for_each_component<Rigidbody>([&](Rigidbody& rb) {
      if (BodyRec* rec = find_rec(bodies_, rb); rec && !rec->parked) {
        to_pose.push_back(rec);
        own.push_back(nullptr);
      }
    });
  }
  // Posed in the same order, after the walk: a crowd's bodies lie scattered in memory, so the
  // world's records of the ones a few places ahead are fetched while this one is posed.
  constexpr size_t kAhead = 4;
  const size_t n = to_pose.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) world_->prefetch_pose(to_pose[i + 2 * kAhead]->id, false);
    if (i + kAhead < n) {
      world_->prefetch_pose(to_pose[i + kAhead]->id, true);
      to_pose[i + kAhead]->object->prefetch_pose();
    }
    pose_body(*to_pose[i], before_step);
    // It moves with the body; only a new scale, left to the pass below (in the order it would
    // have come), changes it.
    if (ColliderRec* c = own[i]; c && stands_placed(*c)) c->placed_pass = sync_pass_;
  }
  for (GameObject* o : with_colliders) {
    const ObjectEntry* e = find_entry(*o);
    if (!e) continue;
    if (e->characters == 0 && e->collider >= 0 && colliders_[size_t(e->collider)].object == o) {
      if (ColliderRec& rec = colliders_[size_t(e->collider)]; !rec.parked && rec.placed_pass != sync_pass_)
        place_moved(rec);
      continue;
    }
    o->for_each_component<Collider>([&](Collider& c) {
      if (ColliderRec* rec = find_rec(colliders_, c)) {
        if (!rec->parked) place_moved(*rec);
      } else if (auto* cc = component_cast<CharacterController>(&c)) {
        if (CharacterRec* ch = find_rec(characters_, *cc)) refresh(*ch);
      }
    });
  }
  // Joints need no refresh here: a body is only rebuilt through rebuild_body, which refreshes them.
}

void PhysicsSystem::write_back() {
  PoseHistory& poses = engine_.poses();
  poses.begin_step();
  for (int32_t slot : moving_) {
    BodyRec& rec = bodies_[size_t(slot)];
    if (rec.parked) continue;
    Rigidbody* rb = rec.component.get();
    if (!rb || world_->is_sleeping(rec.id)) continue;
    GameObject& obj = rb->object();
    const glm::vec3 from_position = obj.position();
    const glm::quat from_rotation = obj.rotation();
    obj.set_rotation(world_->rotation(rec.id));
    obj.set_position(world_->position(rec.id));
    rec.seen_version = obj.transform_version();
    poses.stepped(obj, from_position, from_rotation);
  }
}

void PhysicsSystem::sync_if_moved() { sync_moved(false); }

void PhysicsSystem::fixed_step(float dt) {
  // What moved since the last look, then fields written directly; everything else is as applied.
  sync_moved(true);
  sync_fields();
  world_->step(dt);
  write_back();
  engine_.take_moved(moved_scratch_);  // the poses just written back came from the world
  dispatch_events();
}

// --- events --------------------------------------------------------------

template <class F>
void PhysicsSystem::for_each_receiver(const Ref<Collider>& own, F&& f) {
  Collider* c = own.get();
  if (!in_world(c)) return;
  GameObject* first = &c->object();
  Rigidbody* rb = c->attached_rigidbody();
  GameObject* second = rb && &rb->object() != first ? &rb->object() : nullptr;
  f(*first);
  // An earlier handler may have taken the collider out of the world.
  if (second && in_world(own.get())) f(*second);
}

template <class F>
void PhysicsSystem::for_each_handler(GameObject& obj, F&& f) {
  // Handles first, so handlers may add or destroy components (a destroyed one reads as empty).
  if (handler_depth_ == handler_lists_.size()) handler_lists_.emplace_back().reserve(64);
  std::vector<Ref<Component>>& list = handler_lists_[handler_depth_++];
  list.clear();
  for (const auto& c : obj.components()) list.push_back(c.get());
  for (const Ref<Component>& r : list)
    if (Component* c = r.get(); c && c->is_active_and_enabled()) f(*c);
  --handler_depth_;
}

void PhysicsSystem::deliver_collision(const Ref<Collider>& own, const Ref<Collider>& other, const LinkCollision& e,
                                      bool flip) {
  if (!in_world(own.get()) || !in_world(other.get())) return;
  for_each_receiver(own, [&](GameObject& receiver) {
    Collider* o = other.get();
    if (!in_world(o)) return;
    CollisionInfo info;
    info.collider = o;
    info.rigidbody = o->attached_rigidbody();
    info.object = info.rigidbody ? &info.rigidbody->object() : &o->object();
    info.own_collider = own.get();
    for (const LinkContact& p : e.contacts) info.contacts.push_back({p.point, flip ? -p.normal : p.normal, p.separation});
    info.relative_velocity = flip ? -e.relative_velocity : e.relative_velocity;
    for_each_handler(receiver, [&](Component& comp) { comp.on_collision_enter(info); });
  });
}

void PhysicsSystem::deliver_trigger(const Ref<Collider>& own, const Ref<Collider>& other, bool stay) {
  if (!in_world(own.get()) || !in_world(other.get())) return;
  for_each_receiver(own, [&](GameObject& receiver) {
    if (!in_world(other.get())) return;
    TriggerInfo info{other.get(), own.get()};
    for_each_handler(receiver, [&](Component& comp) {
      if (stay) comp.on_trigger_stay(info);
      else comp.on_trigger_enter(info);
    });
  });
}

void PhysicsSystem::dispatch_events() {
  // Copy and resolve everything first: handlers may change the world. The lists keep their
  // storage from step to step.
  EventScratch& s = events_;
  if (s.hits.capacity() == 0) {  // room for a busy step up front
    s.hits.reserve(64);
    s.triggers.reserve(64);
    s.hit_pairs.reserve(64);
    s.enters.reserve(64);
    s.stays.reserve(64);
  }
  std::vector<LinkCollision>& hits = s.hits;
  world_->collision_enters(hits);
  world_->trigger_enters(s.triggers);
  s.hit_pairs.clear();
  s.enters.clear();
  s.stays.clear();
  for (const auto& e : hits) s.hit_pairs.push_back({collider_ref(e.user_a), collider_ref(e.user_b)});
  for (const auto& e : s.triggers) s.enters.push_back({collider_ref(e.user_trigger), collider_ref(e.user_other)});
  world_->trigger_stays(s.triggers);
  for (const auto& e : s.triggers) s.stays.push_back({collider_ref(e.user_trigger), collider_ref(e.user_other)});
  auto& hit_pairs = s.hit_pairs;
  auto& enters = s.enters;
  auto& stays = s.stays;

  for (size_t i = 0; i < hits.size(); ++i) {
    deliver_collision(hit_pairs[i].a, hit_pairs[i].b, hits[i], false);
    deliver_collision(hit_pairs[i].b, hit_pairs[i].a, hits[i], true);
  }
  for (const EventPair& p : enters) {
    deliver_trigger(p.a, p.b, false);
    deliver_trigger(p.b, p.a, false);
  }
  for (const EventPair& p : stays) {
    deliver_trigger(p.a, p.b, true);
    deliver_trigger(p.b, p.a, true);
  }
}

// --- queries -------------------------------------------------------------

std::optional<RaycastHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 uint32_t layer_mask) {
  sync_if_moved();
  std::optional<LinkRayHit> hit = world_->raycast(origin, direction, max_distance, layer_mask);
  if (!hit) return std::nullopt;
  Collider* c = collider_from(hit->user);
  if (!c) return std::nullopt;
  RaycastHit out;
  out.collider = c;
  out.rigidbody = c->attached_rigidbody();
  out.object = out.rigidbody ? &out.rigidbody->object() : &c->object();
  out.point = hit->point;
  out.normal = hit->normal;
  out.distance = hit->distance;
  return out;
}

void PhysicsSystem::overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out) {
  sync_if_moved();
  out.clear();
  // One record, one id, one key per collider: the world's list is already free of repeats.
  world_->overlap_sphere(center, radius, layer_mask, overlap_keys_);
  for (uint64_t user : overlap_keys_)
    if (Collider* c = collider_from(user)) out.push_back(c);
}

bool PhysicsSystem::check_sphere(glm::vec3 center, float radius, uint32_t layer_mask) {
  sync_if_moved();
  return world_->check_sphere(center, radius, layer_mask);
}

}  // namespace ef
