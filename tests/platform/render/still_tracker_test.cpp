/*
 * Feeds StillTracker one frame at a time, as a round of observe calls closed by end_frame, and
 * checks when an item counts as still and when the still set is reported as changed. Items are fed
 * in again each frame, since one that is left out counts as gone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/still_tracker.h"

namespace ef {
namespace {

const glm::mat4 kAt0(1.0f);
const glm::mat4 kAt1 = glm::translate(glm::mat4(1.0f), {1, 0, 0});

// Runs `frames` frames of one item; returns whether it was still on the last, and whether the
// still set changed on the last.
struct Result {
    bool still, changed;
};
Result run(StillTracker& t, int frames, std::uint64_t id, MeshKind mesh, const glm::mat4& m) {
    Result r{false, false};
    for (int i = 0; i < frames; ++i) {
        r.still = t.observe(id, mesh, m);
        r.changed = t.end_frame();
    }
    return r;
}

TEST(StillTracker, SettlesAfterItsFramesAndReportsEachChangeOnce) {
    StillTracker t;
    const int settle = StillTracker::kSettleFrames;
    // One frame short of settling, so the single frame of the next run is the one that tips the
    // item over.
    Result r = run(t, settle - 1, 7, MeshKind::Box, kAt0);
    EXPECT_FALSE(r.still);
    EXPECT_FALSE(r.changed);
    r = run(t, 1, 7, MeshKind::Box, kAt0);
    EXPECT_TRUE(r.still);
    EXPECT_TRUE(r.changed) << "joining the still set is a change";
    r = run(t, 5, 7, MeshKind::Box, kAt0);
    EXPECT_TRUE(r.still);
    EXPECT_FALSE(r.changed) << "staying put is not";

    // run returns just its last frame, so a one-frame run is what catches a change that is
    // reported once.
    r = run(t, 1, 7, MeshKind::Box, kAt1);
    EXPECT_FALSE(r.still) << "a move ends stillness at once";
    EXPECT_TRUE(r.changed);
    r = run(t, 1, 7, MeshKind::Sphere, kAt1);
    EXPECT_FALSE(r.still) << "another mesh in the same place is not the same picture";
}

TEST(StillTracker, UnknownIdsNeverSettleAndVanishingItemsAreAChange) {
    StillTracker t;
    EXPECT_FALSE(run(t, 40, 0, MeshKind::Box, kAt0).still);

    // One frame more than settling takes, so the joining of both items is already reported and the
    // next change can come only from item 2 missing.
    for (int i = 0; i < StillTracker::kSettleFrames + 1; ++i) {
        t.observe(1, MeshKind::Box, kAt0);
        t.observe(2, MeshKind::Plane, kAt1);
        t.end_frame();
    }
    t.observe(1, MeshKind::Box, kAt0);
    EXPECT_TRUE(t.end_frame()) << "item 2 is gone: its shadow must go too";
    t.observe(1, MeshKind::Box, kAt0);
    EXPECT_FALSE(t.end_frame());
}

}  // namespace
}  // namespace ef
