#pragma once
// The physics world as the scene glue uses it: plain poses and flags, and each step's events copied
// out with the user data of their colliders, so they stay readable while handlers remove colliders.
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/physics_defs.h"
#include "platform/scene_physics/world_link_types.h"

namespace ef {

namespace phys {
class PhysicsWorld;
}

class WorldLink {
 public:
  explicit WorldLink(const LinkSettings& settings);
  ~WorldLink();
  WorldLink(const WorldLink&) = delete;
  WorldLink& operator=(const WorldLink&) = delete;

  void step(float dt);
  void trim();
  void set_gravity(glm::vec3 g);
  void set_queries_hit_triggers(bool on);
  void set_layers_collide(uint32_t a, uint32_t b, bool collide);

  BodyId create_body(const LinkBodyDef& def);
  void destroy_body(BodyId id);
  bool exists(BodyId id) const;
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;
  // bounds_now = false: the broadphase box follows at the next step (see PhysicsWorld::set_pose).
  void set_pose(BodyId id, glm::vec3 p, glm::quat q, bool bounds_now = true);
  void prefetch_pose(BodyId id, bool deep) const;
  void set_kinematic(BodyId id, bool on);
  void set_group(BodyId id, uint64_t group);
  bool set_parked(BodyId id, bool parked);
  void set_use_gravity(BodyId id, bool on);
  void set_freeze_all(BodyId id, bool on);
  glm::vec3 velocity(BodyId id) const;
  void set_velocity(BodyId id, glm::vec3 v);
  glm::vec3 angular_velocity(BodyId id) const;
  void set_angular_velocity(BodyId id, glm::vec3 w);
  void set_mass(BodyId id, float m);
  void add_force(BodyId id, glm::vec3 f, phys::ForceMode mode);
  void add_explosion_force(BodyId id, float force, glm::vec3 center, float radius, float upwards, phys::ForceMode mode);
  bool is_sleeping(BodyId id) const;
  void wake(BodyId id);

  // An invalid body makes a static collider at the given world pose.
  ColliderId add_collider(BodyId body, const LinkColliderDef& def, glm::vec3 world_pos, glm::quat world_rot);
  void remove_collider(ColliderId id);
  void set_trigger(ColliderId id, bool on);
  void set_layer(ColliderId id, uint32_t layer);
  void set_local_pose(ColliderId id, glm::vec3 center, glm::quat rot);
  void set_world_pose(ColliderId id, glm::vec3 p, glm::quat q);

  JointId create_fixed_joint(BodyId a, BodyId b);
  JointId create_limited_joint(BodyId a, BodyId b, const phys::LimitedJointDef& def);
  void destroy_joint(JointId id);
  bool exists(JointId id) const;

  CharacterId create_character(const LinkCharacterDef& def);
  void destroy_character(CharacterId id);
  glm::vec3 character_position(CharacterId id) const;
  void set_character_position(CharacterId id, glm::vec3 p);
  void set_character_layer(CharacterId id, uint32_t layer);
  LinkMove move_character(CharacterId id, glm::vec3 delta);

  std::size_t body_count() const;

  std::optional<LinkRayHit> raycast(glm::vec3 origin, glm::vec3 dir, float max_distance, uint32_t mask) const;
  std::vector<uint64_t> overlap_sphere(glm::vec3 c, float r, uint32_t mask) const;
  // The same into `out`, whose storage is reused.
  void overlap_sphere(glm::vec3 c, float r, uint32_t mask, std::vector<uint64_t>& out) const;
  bool check_sphere(glm::vec3 c, float r, uint32_t mask) const;

  // The last step's events into `out`, whose storage is reused.
  void collision_enters(std::vector<LinkCollision>& out) const;
  void trigger_enters(std::vector<LinkTrigger>& out) const;
  void trigger_stays(std::vector<LinkTrigger>& out) const;

 private:
  std::unique_ptr<phys::PhysicsWorld> world_;
  mutable std::vector<phys::ColliderId> overlap_ids_;  // kept between queries
};

}  // namespace ef
