/*
 * Turns a collider component into a scaled shape and a placement, either relative to a body or in
 * world space. place_collider does the full work; collider_kind and collider_fields only read the
 * component's raw, unscaled values, and taking the kind as an argument spares collider_fields the
 * type tests.
 */
#include "platform/scene_physics/collider_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/capsule_collider.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/mesh_collider.h"
#include "platform/scene_physics/sphere_collider.h"

namespace ef {

namespace {

// 10 x 10 in xz at y = 0, facing up.
void plane_mesh(LinkColliderDef& d) {
  d.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // The order of corners sets the facing: 0, 2, 1 gives a normal along +y.
  d.indices = {0, 2, 1, 0, 3, 2};
}

// Unit cube centred on the origin.
void box_mesh(LinkColliderDef& d) {
  d.vertices.clear();
  // The bits of the index pick the sides for x, y and z: corner 5 has bits 1 and 4 set, so it is
  // (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i) d.vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  d.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

}  // namespace

ColliderPlacement place_collider(const Collider& c, const GameObject* body_object) {
  ColliderPlacement p;
  const GameObject& obj = c.object();
  // Sizes use the scale without its sign, so a mirrored object still gets positive dimensions.
  const glm::vec3 s = glm::abs(obj.lossy_scale());
  const float largest = std::max({s.x, s.y, s.z});
  LinkColliderDef& d = p.def;
  d.is_trigger = c.is_trigger;
  d.layer = static_cast<uint32_t>(obj.layer());
  p.valid = true;
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    d.shape = LinkShape::Box;
    d.size = glm::abs(box->size) * s;
    p.dims = d.size;
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    d.shape = LinkShape::Sphere;
    d.radius = std::abs(sphere->radius) * largest;
    p.dims = {d.radius, 0, 0};
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    d.shape = LinkShape::Capsule;
    d.radius = std::abs(capsule->radius) * std::max(s.x, s.z);
    // A capsule cannot be shorter than its two caps: radius 0.5 and height 2 under scale (3, 1, 1)
    // give radius 1.5 and height 3, which is a sphere.
    d.height = std::max(std::abs(capsule->height) * s.y, 2.0f * d.radius);
    p.dims = {d.radius, d.height, 0};
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    d.shape = LinkShape::Mesh;
    if (mesh->mesh == "plane") plane_mesh(d);
    else if (mesh->mesh == "box") box_mesh(d);
    else p.valid = false;
    // The signed scale is used here, so a mirrored object mirrors its mesh.
    for (auto& v : d.vertices) v *= obj.lossy_scale();
    p.dims = obj.lossy_scale();
  } else {
    // A CharacterController ends up here too, so it is never added to the navigation mesh.
    p.valid = false;
  }

  // The matrix includes the scale, so the centre offset grows with the object.
  const glm::vec3 world_center = glm::vec3(obj.world_matrix() * glm::vec4(c.center, 1.0f));
  const glm::quat world_rot = obj.rotation();
  if (body_object == &obj) {
    // On the body's own object: exactly centred when it says so, so the world can use the
    // shape directly rather than as a compound of one (cheaper contacts, swept collision).
    const glm::quat inv = glm::inverse(obj.rotation());
    d.center = c.center == glm::vec3(0.0f) ? glm::vec3(0.0f) : inv * (world_center - obj.position());
    d.rotation = glm::quat(1, 0, 0, 0);
  } else if (body_object) {
    // World placement is turned into the body's frame: a collider 2 units along world x from a
    // body without rotation gets centre (2, 0, 0).
    const glm::quat inv = glm::inverse(body_object->rotation());
    d.center = inv * (world_center - body_object->position());
    d.rotation = glm::normalize(inv * world_rot);
  } else {
    p.world_position = world_center;
    p.world_rotation = world_rot;
  }
  return p;
}

ColliderKind collider_kind(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return ColliderKind::Box;
  if (dynamic_cast<const SphereCollider*>(&c)) return ColliderKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return ColliderKind::Capsule;
  if (dynamic_cast<const MeshCollider*>(&c)) return ColliderKind::Mesh;
  return ColliderKind::Other;
}

// The kind must be the one collider_kind gives for this collider, because the casts are unchecked.
// Mesh and other kinds leave dims at its default.
ColliderFields collider_fields(const Collider& c, ColliderKind kind) {
  ColliderFields f;
  f.center = c.center;
  f.trigger = c.is_trigger;
  switch (kind) {
    case ColliderKind::Box: f.dims = static_cast<const BoxCollider&>(c).size; break;
    case ColliderKind::Sphere: f.dims.x = static_cast<const SphereCollider&>(c).radius; break;
    case ColliderKind::Capsule:
      f.dims.x = static_cast<const CapsuleCollider&>(c).radius;
      f.dims.y = static_cast<const CapsuleCollider&>(c).height;
      break;
    case ColliderKind::Mesh:
    case ColliderKind::Other: break;
  }
  return f;
}

}  // namespace ef
