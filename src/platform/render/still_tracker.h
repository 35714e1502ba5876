#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace ef {

// Tells which draw items have kept the same pose for a while, so that their shadows can be drawn
// once and reused until something among them moves. Items are known by DrawItem::id.
class StillTracker {
public:
    static constexpr int kSettleFrames = 10;

    // True when the item has had this mesh and model for kSettleFrames frames in a row (this one
    // included). Call once
    // per item per frame, then end_frame.
    bool observe(std::uint64_t id, MeshKind mesh, const glm::mat4& model);
    // True when the set of still items differs from the last frame's.
    bool end_frame();

private:
    struct Track {
        std::uint64_t id;
        glm::mat4 model;
        MeshKind mesh;
        int still;
    };
    std::vector<Track> prev_, next_;  // prev_ sorted by id
    std::uint64_t signature_ = 0, last_signature_ = 0;
    std::size_t still_count_ = 0, last_still_count_ = 0;
};

}  // namespace ef
