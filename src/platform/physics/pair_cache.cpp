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
    free_lists_.reserve(kLists);
    for (int i = kLists - 1; i >= 0; --i) {
        lists_[static_cast<std::size_t>(i)].reserve(32);  // most objects meet fewer; the floor grows once
        free_lists_.push_back(i);
    }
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

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (!tag_of(proxy)) return btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    if (List* list = list_of(proxy))
        for (btBroadphaseProxy* other : *list)
            if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

// Called as the object leaves the broadphase (or is parked).
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    ObjectTag* tag = tag_of(proxy);
    if (!tag) return btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    // Each removal unlinks both sides; the last one hands the list back.
    while (tag->partner_list >= 0) {
        List& list = lists_[static_cast<std::size_t>(tag->partner_list)];
        btBroadphaseProxy* other = list.back();
        removeOverlappingPair(proxy, other, dispatcher);
        if (tag->partner_list >= 0 && !lists_[static_cast<std::size_t>(tag->partner_list)].empty() &&
            lists_[static_cast<std::size_t>(tag->partner_list)].back() == other)
            unlink(proxy, other);  // no such pair: a stale entry
    }
}

}  // namespace ef::phys
