#include "platform/render/still_tracker.h"

#include <algorithm>

namespace ef {
namespace {

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

bool StillTracker::observe(std::uint64_t id, MeshKind mesh, const glm::mat4& model) {
    if (id == 0) return false;
    int still = 1;  // frames at this pose, this one included
    auto it = std::lower_bound(prev_.begin(), prev_.end(), id, [](const Track& t, std::uint64_t v) { return t.id < v; });
    if (it != prev_.end() && it->id == id && it->mesh == mesh && it->model == model)
        still = std::min(it->still + 1, kSettleFrames);
    next_.push_back({id, model, mesh, still});
    const bool settled = still >= kSettleFrames;
    if (settled) {
        // An item that stays still keeps its pose, so the ids alone say whether the set changed.
        signature_ += mix(id);
        ++still_count_;
    }
    return settled;
}

bool StillTracker::end_frame() {
    std::sort(next_.begin(), next_.end(), [](const Track& a, const Track& b) { return a.id < b.id; });
    prev_.swap(next_);
    next_.clear();
    const bool changed = signature_ != last_signature_ || still_count_ != last_still_count_;
    last_signature_ = signature_;
    last_still_count_ = still_count_;
    signature_ = 0;
    still_count_ = 0;
    return changed;
}

}  // namespace ef
