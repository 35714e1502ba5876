#pragma once
// Internal: broadphase pair rules on top of the layer bits.

#include <btBulletCollisionCommon.h>

namespace ef::phys {

// Layer bits as group/mask, then: no pairs within one body, no trigger-trigger
// pairs, trigger pairs need a non-static side (a trigger on a kinematic body: a
// dynamic body or a character), solid pairs need a dynamic side.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace ef::phys
