#include "platform/physics/pair_filter.h"

#include "platform/physics/world_records.h"

namespace ef::phys {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
    if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;

    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (!o0 || !o1) return true;
    const auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    const auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!t0 || !t1) return true;  // temporary query objects

    if (t0->owner_body != kNoOwner && t0->owner_body == t1->owner_body) return false;

    const bool trigger0 = !o0->hasContactResponse();
    const bool trigger1 = !o1->hasContactResponse();
    if (trigger0 && trigger1) return false;
    if (trigger0 || trigger1) {
        // A trigger carried by a kinematic body (a posed limb held as a trigger) notices only
        // what moves by itself: dynamic bodies and characters, not the level or other posed
        // bodies, whose pairs would cost a narrowphase test each step for events nobody uses.
        const ObjectTag& carrier = trigger0 ? *t0 : *t1;
        const ObjectTag& other = trigger0 ? *t1 : *t0;
        if (carrier.motion == MotionClass::Kinematic)
            return other.motion == MotionClass::Dynamic || other.motion == MotionClass::Character;
        return t0->motion != MotionClass::Static || t1->motion != MotionClass::Static;
    }
    return t0->motion == MotionClass::Dynamic || t1->motion == MotionClass::Dynamic;
}

}  // namespace ef::phys
