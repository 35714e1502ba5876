#pragma once
// Internal: rays and overlaps filtered per collider (layer, trigger, self).

#include <optional>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_results.h"
#include "platform/physics/physics_defs.h"

namespace ef::phys {

class WorldState;

// Object-level prefilter for query callbacks; the layers of a compound
// body's colliders are checked per hit.
bool query_accepts(const btBroadphaseProxy* proxy, LayerMask mask, bool hit_triggers,
                   const btCollisionObject* exclude);

class SceneQueries {
public:
    explicit SceneQueries(WorldState& state) : state_(state) {}

    bool resolve_triggers(QueryTriggers triggers) const;
    std::optional<RayHit> raycast(const btVector3& origin, const btVector3& direction, float max_distance,
                                  LayerMask mask, bool hit_triggers,
                                  const btCollisionObject* exclude = nullptr) const;
    // Sorted by id, unique. With `first_only` stops caring after one hit.
    // Whether anything overlaps, without listing what.
    bool any_overlap_sphere(const btVector3& center, float radius, LayerMask mask, bool hit_triggers) const;
    // Into `out` (cleared first), whose storage is reused.
    void overlap_sphere(const btVector3& center, float radius, LayerMask mask, bool hit_triggers, bool first_only,
                        std::vector<ColliderId>& out) const;

private:
    WorldState& state_;
};

}  // namespace ef::phys
