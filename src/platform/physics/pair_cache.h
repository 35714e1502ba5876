#pragma once
// Internal: Bullet's hashed pair cache, knowing each object's partners.
//
// Bullet drops the pairs of an object that leaves the world by walking every pair there is, twice;
// clearing a wave's corpses at once (thousands of bodies lying on one floor) made that quadratic.
// Each object keeps a list of the objects it pairs with, so removal visits only those. The lists
// are recycled with their storage when their objects leave, so steady steps allocate nothing.

#include <vector>

#include <btBulletCollisionCommon.h>

namespace ef::phys {

class PairCache final : public btHashedOverlappingPairCache {
public:
    PairCache();
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // Before a fresh cache takes this one's pairs over: the object holds no list of this one's.
    static void forget_lists(btBroadphaseProxy* proxy);

private:
    using List = std::vector<btBroadphaseProxy*>;
    // Told of every pair the cache adds and removes.
    struct Tracker final : btOverlappingPairCallback {
        PairCache* cache = nullptr;
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    };
    void link(btBroadphaseProxy* from, btBroadphaseProxy* to);
    void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to);
    List* list_of(const btBroadphaseProxy* proxy);
    int first_pair_index(btBroadphaseProxy* proxy, const List& list);

    Tracker tracker_;
    std::vector<List> lists_;
    std::vector<int> free_lists_;
    std::vector<int> order_;  // cleanProxyFromPairs' scratch
};

}  // namespace ef::phys
