/*
 * Converts vectors and quaternions between glm and Bullet, where Bullet takes a quaternion's w
 * last and glm takes it first.
 */
#pragma once
// Internal: glm <-> Bullet conversions. Never included by public headers.

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ef::phys::bullet {

inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// A zero quaternion becomes identity in glm's normalize, so Bullet never divides by its length.
inline btTransform make_transform(const glm::vec3& p, const glm::quat& q)
{
    return btTransform(to_bt(glm::normalize(q)), to_bt(p));
}

}  // namespace ef::phys::bullet
