/*
 * Turns a collider definition into the Bullet shape that stands for it, and gives the size that
 * continuous collision is tuned from. build_shape checks its input before it allocates, so a null
 * result leaves mesh_storage as it was; smallest_half_extent checks nothing and expects a
 * definition that build_shape accepted.
 */
#include "platform/physics/shape_factory.h"

#include <algorithm>

#include "platform/physics/bullet_math.h"

namespace ef::phys {

namespace {

constexpr float kDefaultMargin = 0.04f;

}  // namespace

std::unique_ptr<btCollisionShape> build_shape(const ColliderDef& def,
                                              std::unique_ptr<btTriangleMesh>& mesh_storage)
{
    switch (def.shape) {
    case ShapeType::Box: {
        // Written as a negated test so that NaN fails as well.
        if (!(def.size.x > 0.0f && def.size.y > 0.0f && def.size.z > 0.0f)) return nullptr;
        const glm::vec3 half = def.size * 0.5f;
        auto box = std::make_unique<btBoxShape>(bullet::to_bt(half));
        // Bullet boxes keep the margin inside the extents: thin walls need a
        // margin below their half thickness or the box degenerates.
        const float min_half = std::min({half.x, half.y, half.z});
        // A wall 0.1 thick has a half thickness of 0.05, so its margin is min(0.04, 0.025) =
        // 0.025.
        box->setMargin(std::min(kDefaultMargin, 0.5f * min_half));
        return box;
    }
    case ShapeType::Sphere:
        if (!(def.radius > 0.0f)) return nullptr;
        return std::make_unique<btSphereShape>(def.radius);
    case ShapeType::Capsule: {
        if (!(def.radius > 0.0f)) return nullptr;
        // The height counts both caps: radius 0.5 and height 2 leave a cylinder of 1, and a height
        // below 1 gives 0, a plain ball.
        const float cylinder = std::max(0.0f, def.height - 2.0f * def.radius);
        return std::make_unique<btCapsuleShape>(def.radius, cylinder);
    }
    case ShapeType::Mesh: {
        if (def.indices.size() < 3 || def.indices.size() % 3 != 0) return nullptr;
        for (std::uint32_t i : def.indices)
            if (i >= def.vertices.size()) return nullptr;
        mesh_storage = std::make_unique<btTriangleMesh>(true, false);
        for (std::size_t i = 0; i < def.indices.size(); i += 3)
            mesh_storage->addTriangle(bullet::to_bt(def.vertices[def.indices[i]]),
                                      bullet::to_bt(def.vertices[def.indices[i + 1]]),
                                      bullet::to_bt(def.vertices[def.indices[i + 2]]));
        // The shape points at the triangles and builds its tree from them here, so they are added
        // first and must outlive it.
        return std::make_unique<btBvhTriangleMeshShape>(mesh_storage.get(), true);
    }
    }
    return nullptr;
}

float smallest_half_extent(const ColliderDef& def)
{
    switch (def.shape) {
    case ShapeType::Box: return 0.5f * std::min({def.size.x, def.size.y, def.size.z});
    case ShapeType::Sphere:
    case ShapeType::Capsule: return def.radius;
    case ShapeType::Mesh: return 0.0f;
    }
    return 0.0f;
}

}  // namespace ef::phys
