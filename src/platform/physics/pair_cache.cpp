#include "platform/physics/pair_cache.h"

#include <algorithm>

#include "platform/physics/world_records.h"

namespace ef::phys {

namespace {

ObjectTag* tag_of(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

}  // namespace

// Private in the hashed cache, public in its base.
PairCache::PairCache()
{
    tracker_.cache = this;
    static_cast<btOverlappingPairCache*>(this)->setInternalGhostPairCallback(&tracker_);
    // Lists for a busy level up front; only an object paired with something holds one.
    constexpr int kLists = 1024;
    lists_.resize(kLists);
    order_.reserve(256);
    free_lists_.reserve(kLists);
    for (int i = kLists - 1; i >= 0; --i) {
        lists_[static_cast<std::size_t>(i)].reserve(32);  // most objects meet fewer; the floor grows once
        free_lists_.push_back(i);
    }
}

void PairCache::forget_lists(btBroadphaseProxy* proxy)
{
    if (ObjectTag* tag = tag_of(proxy)) tag->partner_list = -1;
}

PairCache::List* PairCache::list_of(const btBroadphaseProxy* proxy)
{
    const ObjectTag* tag = tag_of(proxy);
    return tag && tag->partner_list >= 0 ? &lists_[static_cast<std::size_t>(tag->partner_list)] : nullptr;
}

void PairCache::link(btBroadphaseProxy* from, btBroadphaseProxy* to)
{
    ObjectTag* tag = tag_of(from);
    if (!tag) return;
    if (tag->partner_list < 0) {
        if (free_lists_.empty()) {
            tag->partner_list = static_cast<int>(lists_.size());
            lists_.emplace_back().reserve(32);
            free_lists_.reserve(lists_.size());
        } else {
            tag->partner_list = free_lists_.back();
            free_lists_.pop_back();
        }
    }
    lists_[static_cast<std::size_t>(tag->partner_list)].push_back(to);
}

void PairCache::unlink(btBroadphaseProxy* from, btBroadphaseProxy* to)
{
    ObjectTag* tag = tag_of(from);
    List* list = list_of(from);
    if (!list) return;
    if (auto it = std::find(list->begin(), list->end(), to); it != list->end()) {
        *it = list->back();
        list->pop_back();
    }
    if (list->empty()) {  // back to the pool, with its storage
        free_lists_.push_back(tag->partner_list);
        tag->partner_list = -1;
    }
}

btBroadphasePair* PairCache::Tracker::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b)
{
    cache->link(a, b);
    cache->link(b, a);
    return nullptr;
}

void* PairCache::Tracker::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*)
{
    cache->unlink(a, b);
    cache->unlink(b, a);
    return nullptr;
}

// Pairs are visited in the order of the cache's array, as Bullet's own walk visits them: the
// order decides where later pairs and contact manifolds sit, and with it the solver's order.
int PairCache::first_pair_index(btBroadphaseProxy* proxy, const List& list)
{
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    int best = -1;
    for (btBroadphaseProxy* other : list)
        if (const btBroadphasePair* pair = findPair(proxy, other)) {
            const int i = static_cast<int>(pair - base);
            if (best < 0 || i < best) best = i;
        }
    return best;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (!tag_of(proxy)) return btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    List* list = list_of(proxy);
    if (!list) return;
    order_.clear();
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : *list)
        if (const btBroadphasePair* pair = findPair(proxy, other)) order_.push_back(static_cast<int>(pair - base));
    std::sort(order_.begin(), order_.end());
    for (int i : order_) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

// Called as the object leaves the broadphase (or is parked). Removing a pair moves the array's
// last pair into its place, so the next one is looked up afresh each time.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    ObjectTag* tag = tag_of(proxy);
    if (!tag) return btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    while (tag->partner_list >= 0) {
        List& list = lists_[static_cast<std::size_t>(tag->partner_list)];
        const int i = first_pair_index(proxy, list);
        if (i < 0) {  // stale entries only
            while (tag->partner_list >= 0) unlink(proxy, lists_[static_cast<std::size_t>(tag->partner_list)].back());
            break;
        }
        btBroadphasePair& pair = getOverlappingPairArray()[i];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);  // unlinks both sides
    }
}

}  // namespace ef::phys
