#pragma once
// Internal: Bullet's tree broadphase with the kinematic objects in a tree of their own.
//
// Two kinematic objects never pair (PairFilter), yet in a packed crowd every posed figure that
// moved searched all its neighbours' figures, and the filter turned each one down. Here an object
// tagged kinematic lives in a third tree that kinematic movers never search; everything else
// searches it as it searches the other two. Each kinematic leaf keeps the volume Bullet would give
// it (fattened while it moves, its exact box once it rests a step), so the accepted pairs are the
// ones Bullet finds. Only Bullet's immediate collide is kept up (the deferred mode is not).

#include <array>

#include <btBulletCollisionCommon.h>

namespace ef::phys {

class SplitBroadphase final : public btDbvtBroadphase {
public:
    explicit SplitBroadphase(btOverlappingPairCache* pairs);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // The proxy's object changed motion class while in the broadphase: it moves to the tree of its
    // new class, keeping its volume and its pairs. New pairs come as they would, when it next moves.
    void reclassify(btBroadphaseProxy* proxy);

    static bool is_kinematic(const btBroadphaseProxy* proxy);
    int kinematic_count() const { return kinematic_.m_leaves; }

private:
    struct Proxy;
    struct Collider;
    // Bullet's step from moving to resting, for the kinematic leaves of the stage about to expire.
    void settle_kinematic();
    btDbvt& tree_of(const Proxy& proxy);
    // All three, for the walks that search every tree (queries, bounds).
    std::array<const btDbvt*, 3> trees() const;
    btDbvtProxy*& stage_list(const Proxy& proxy);

    btDbvt kinematic_;
    btDbvtProxy* kinematic_stages_[STAGECOUNT + 1] = {};
};

}  // namespace ef::phys
