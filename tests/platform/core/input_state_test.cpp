/*
 * Feeds touch, stick and key input to an InputState and checks what a game would read back. Touch
 * events are queued between frames, and begin_frame() turns them into the phases and movement seen
 * for that frame, so the tests read touches only after calling it. Axis values are read straight
 * after being set.
 */
#include <gtest/gtest.h>

#include "platform/input/input_state.h"

namespace ef {
namespace {

TEST(InputState, TouchPhasesFollowTheFrames) {
  InputState in;
  in.touch_down(1, {100, 100});
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  in.touch_move(1, {130, 90});
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  // Movement since the frame before: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(30, -10));
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(0, 0));
  in.touch_up(1);
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(InputState, QuickTapStillShowsBeganThenEnded) {
  InputState in;
  in.touch_down(4, {10, 10});
  in.touch_up(4);
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  // The lift came before the first frame but is held back one frame, so the tap is seen to begin.
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputState, TouchOrderIsOrderOfFingersDownAndAxesClamp) {
  InputState in;
  in.touch_down(7, {1, 1});
  in.touch_down(3, {2, 2});
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].finger_id, 7);
  EXPECT_EQ(in.touches()[1].finger_id, 3);
  in.set_stick(0.8f, -0.5f);
  in.set_key_axes(1.0f, 0.0f);
  // Stick 0.8 and key 1.0 together stay at 1.0, not 1.8.
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), -0.5f);
  EXPECT_FLOAT_EQ(in.axis("Other"), 0.0f);
}

TEST(InputState, SameFingerIdDownAgainRightAfterLiftingIsANewTouch) {
  InputState in;
  in.touch_down(1, {10, 10});
  in.begin_frame();
  in.touch_up(1);
  in.begin_frame();
  ASSERT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  in.touch_down(1, {50, 50});  // before the ended finger has left the list
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, glm::vec2(50, 50));
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
}

}  // namespace
}  // namespace ef
