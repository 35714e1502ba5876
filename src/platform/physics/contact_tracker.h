#pragma once
// Internal: turns the dispatcher's manifolds after a step into enter/stay/exit
// events by diffing against the previous step.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/physics_results.h"

class btPersistentManifold;
class btCollisionObject;

namespace ef::phys {

class WorldState;

class ContactTracker {
public:
    void clear_events();
    // Before the step: remembers dynamic velocities so relative velocity is
    // the one at impact, not after the solver.
    void snapshot_velocities(WorldState& state);
    void collect(WorldState& state);
    // Lists shrink to what they hold; scratch is freed.
    void trim(const WorldState& state);

    const std::vector<CollisionEvent>& collision_enters() const { return enters_; }
    const std::vector<TriggerEvent>& trigger_enters() const { return trigger_enters_; }
    const std::vector<TriggerEvent>& trigger_stays() const { return trigger_stays_; }
    const std::vector<TriggerEvent>& trigger_exits() const { return trigger_exits_; }
    std::uint32_t dropped() const { return dropped_; }

private:
    struct PairKey {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    struct TriggerPair {
        PairKey key;
        TriggerEvent event;
    };

    template <class T>
    void push_capped(std::vector<T>& out, const T& value, std::uint32_t cap);

    struct Touch {
        PairKey key;
        const btPersistentManifold* manifold;
        bool swapped;  // collider order in the key is body1, body0
    };

    std::vector<PairKey> touching_;        // sorted, solid pairs of last step
    std::vector<TriggerPair> overlapping_; // sorted by key, trigger pairs of last step
    std::vector<CollisionEvent> enters_;
    std::vector<TriggerEvent> trigger_enters_;
    std::vector<TriggerEvent> trigger_stays_;
    std::vector<TriggerEvent> trigger_exits_;
    std::uint32_t dropped_ = 0;
    // Scratch, kept for its storage.
    std::vector<Touch> touches_;
    std::vector<PairKey> now_;
    std::vector<TriggerPair> overlaps_;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> candidates_;  // trigger, other
    std::vector<ColliderId> found_;
};

}  // namespace ef::phys
