/*
 * Spreads Bullet's broadphase over three trees and pairs objects as their boxes move. A proxy's
 * kinematic flag and stage together pick its tree and its stage list, so a change of either goes
 * with a removal from the old list and an insertion into the new one. createProxy and setAabb
 * search the trees through Collider, which feeds the shared pair cache; the queries walk the same
 * trees through LeafVisitor. Once a step, calculateOverlappingPairs rests the kinematic leaves
 * that stopped moving and hands the remaining work to Bullet.
 */
#include "platform/physics/split_broadphase.h"

#include "platform/physics/world_records.h"

namespace ef::phys {

// The class is read once, as the proxy is made (or reclassified), and kept beside its leaf: a
// mover's tag is not fetched again on every move.
struct SplitBroadphase::Proxy : btDbvtProxy {
    using btDbvtProxy::btDbvtProxy;
    // tree_of and stage_list both go by this flag, so flipping it while the leaf is still in a
    // tree would make the next removal look in the wrong one.
    bool kinematic = false;
};

// Bullet's own collider is private to its source: every leaf met pairs with the mover's.
struct SplitBroadphase::Collider final : btDbvt::ICollide {
    SplitBroadphase* owner;
    btDbvtProxy* proxy;
    Collider(SplitBroadphase* o, btDbvtProxy* p) : owner(o), proxy(p) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override
    {
        // A mover that searches its own tree meets its own leaf.
        if (a == b) return;
        owner->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        ++owner->m_newpairs;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
};

namespace {

// Bullet's stage lists, linked through the proxies.
void list_append(btDbvtProxy* item, btDbvtProxy*& list)
{
    // The new item becomes the head: links[0] points to the previous item and links[1] to the
    // next, with null at either end.
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void list_remove(btDbvtProxy* item, btDbvtProxy*& list)
{
    // No previous item means this one is the head, so the list passed in must be the one that
    // holds it, or another list's head is overwritten.
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

bool tagged_kinematic(const void* client)
{
    // An object without a user pointer counts as not kinematic, so the tag has to be set before
    // the object enters the world.
    const auto* object = static_cast<const btCollisionObject*>(client);
    const auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    return tag && tag->motion == MotionClass::Kinematic;
}

// Every leaf of a tree that meets the box (queries).
template <class Callback>
struct LeafVisitor final : btDbvt::ICollide {
    Callback& callback;
    explicit LeafVisitor(Callback& c) : callback(c) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

}  // namespace

SplitBroadphase::SplitBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}

bool SplitBroadphase::is_kinematic(const btBroadphaseProxy* proxy)
{
    return static_cast<const Proxy*>(proxy)->kinematic;
}

btDbvt& SplitBroadphase::tree_of(const Proxy& proxy)
{
    // Kinematic leaves stay in one tree whether moving or resting; for the others, stage
    // STAGECOUNT means resting, in the fixed set.
    if (proxy.kinematic) return kinematic_;
    return proxy.stage == STAGECOUNT ? m_sets[FIXED_SET] : m_sets[DYNAMIC_SET];
}

std::array<const btDbvt*, 3> SplitBroadphase::trees() const
{
    return {&m_sets[DYNAMIC_SET], &m_sets[FIXED_SET], &kinematic_};
}

btDbvtProxy*& SplitBroadphase::stage_list(const Proxy& proxy)
{
    return proxy.kinematic ? kinematic_stages_[proxy.stage] : m_stageRoots[proxy.stage];
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask, btDispatcher*)
{
    auto* proxy = new (btAlignedAlloc(sizeof(Proxy), 16))
        Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Set before the leaf is inserted and the proxy listed, since both places are chosen by it.
    proxy->kinematic = tagged_kinematic(userPtr);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = (proxy->kinematic ? kinematic_ : m_sets[DYNAMIC_SET]).insert(box, proxy);
    list_append(proxy, stage_list(*proxy));
    if (!m_deferedcollide) {
        Collider collider(this, proxy);
        m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, box, collider);
        m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, box, collider);
        if (!proxy->kinematic) kinematic_.collideTV(kinematic_.m_root, box, collider);
    }
    return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher)
{
    auto* proxy = static_cast<Proxy*>(absproxy);
    // The tree and the list are looked up while flag and stage still hold, and the pairs go before
    // the memory does, as the cache refers to the proxy by pointer.
    tree_of(*proxy).remove(proxy->leaf);
    list_remove(proxy, stage_list(*proxy));
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    proxy->~Proxy();
    btAlignedFree(proxy);
    m_needcleanup = true;
}

// Bullet's setAabb, with each tree in the role Bullet gives its moving and resting sets.
void SplitBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*)
{
    auto* proxy = static_cast<Proxy*>(absproxy);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    btDbvt& moving = proxy->kinematic ? kinematic_ : m_sets[DYNAMIC_SET];
    bool search = false;
    if (proxy->stage == STAGECOUNT) {
        // Resting to moving: a fresh leaf of its exact box.
        if (proxy->kinematic) {
            // A resting kinematic leaf is already in its tree and only needs the new box.
            moving.update(proxy->leaf, box);
        } else {
            m_sets[FIXED_SET].remove(proxy->leaf);
            proxy->leaf = moving.insert(box, proxy);
        }
        search = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, box)) {
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            // Half the box's size times m_prediction, turned to the side the lower corner moved
            // to: a box 2 wide with a prediction of 0.1 is stretched by 0.1 that way.
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            // False while the box still fits inside the leaf's fattened volume: nothing is
            // searched then, as the pairs were found for that larger volume.
            if (moving.update(proxy->leaf, box, velocity, gDbvtMargin)) {
                ++m_updates_done;
                search = true;
            }
        } else {
            moving.update(proxy->leaf, box);
            ++m_updates_done;
            search = true;
        }
    }
    // The old list is found before the stage changes and the new one after it. Relisting under the
    // current stage is also what keeps a moving proxy from settling.
    btDbvtProxy*& was = stage_list(*proxy);
    list_remove(proxy, was);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    list_append(proxy, stage_list(*proxy));
    if (!search) return;
    m_needcleanup = true;
    if (m_deferedcollide) return;
    Collider collider(this, proxy);
    m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, collider);
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, collider);
    if (!proxy->kinematic) kinematic_.collideTTpersistentStack(kinematic_.m_root, proxy->leaf, collider);
}

void SplitBroadphase::reclassify(btBroadphaseProxy* absproxy)
{
    auto* proxy = static_cast<Proxy*>(absproxy);
    const bool kinematic = tagged_kinematic(proxy->m_clientObject);
    if (kinematic == proxy->kinematic) return;
    // The leaf's volume is kept, fattened or not, so that the pairs already found still match it.
    const btDbvtVolume volume = proxy->leaf->volume;
    tree_of(*proxy).remove(proxy->leaf);
    list_remove(proxy, stage_list(*proxy));
    proxy->kinematic = kinematic;
    proxy->leaf = tree_of(*proxy).insert(volume, proxy);
    list_append(proxy, stage_list(*proxy));
}

void SplitBroadphase::settle_kinematic()
{
    // The stage Bullet's collide is about to retire: its proxies have not moved for a step.
    const int expiring = (m_stageCurrent + 1) % STAGECOUNT;
    btDbvtProxy* current = kinematic_stages_[expiring];
    if (!current) return;  // nothing settled: no clean-up asked for
    while (current) {
        // Read first, because list_append overwrites the links.
        btDbvtProxy* next = current->links[1];
        list_remove(current, kinematic_stages_[expiring]);
        list_append(current, kinematic_stages_[STAGECOUNT]);
        btDbvtVolume exact = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
        kinematic_.update(current->leaf, exact);
        current->stage = STAGECOUNT;
        current = next;
    }
    m_needcleanup = true;
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    btAssert(!m_deferedcollide);
    // Bullet's own collide tidies only its two sets, so this tree is rebalanced here: 200 leaves
    // at m_dupdates 5 give 1 + 1000 / 100 = 11 passes.
    kinematic_.optimizeIncremental(1 + (kinematic_.m_leaves * m_dupdates) / 100);
    // Before Bullet's collide: its pair clean-up reads the settled volumes.
    settle_kinematic();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax)
{
    LeafVisitor<btBroadphaseRayCallback> visit(rayCallback);
    // One thread steps and queries the world: Bullet's first stack serves every walk.
    btAlignedObjectArray<const btDbvtNode*>& stack = m_rayTestStacks[0];
    for (const btDbvt* tree : trees())
        tree->rayTestInternal(tree->m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                              rayCallback.m_lambda_max, aabbMin, aabbMax, stack, visit);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback)
{
    LeafVisitor<btBroadphaseAabbCallback> visit(callback);
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const btDbvt* tree : trees())
        tree->collideTV(tree->m_root, bounds, visit);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const
{
    bool any = false;
    // With all three trees empty, both corners come out at the origin.
    btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    for (const btDbvt* tree : trees()) {
        if (tree->empty()) continue;
        if (any)
            Merge(bounds, tree->m_root->volume, bounds);
        else
            bounds = tree->m_root->volume;
        any = true;
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher)
{
    // Bullet's reset counts only its own two sets, so the kinematic leaves are counted here first;
    // clearing the tree with proxies left in it would lose them.
    if (m_sets[DYNAMIC_SET].m_leaves + m_sets[FIXED_SET].m_leaves + kinematic_.m_leaves != 0) return;
    kinematic_.clear();
    for (btDbvtProxy*& list : kinematic_stages_) list = nullptr;
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace ef::phys
