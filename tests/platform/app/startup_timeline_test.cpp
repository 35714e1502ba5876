/*
 * Checks that startup marks are timed from the process start, keep their order in the printed
 * line, and give -1 for a name that was never marked.
 */
#include "platform/app/startup_timeline.h"

#include <gtest/gtest.h>

#include <thread>

namespace ef {
namespace {

TEST(StartupTimeline, PhasesFollowEachOtherFromTheProcessStart) {
  StartupTimeline t;
  t.mark("window");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  t.mark("first draw");
  const double window = t.seconds_to("window"), drawn = t.seconds_to("first draw");
  ASSERT_GE(window, 0.0) << "the process start is readable on this system";
  // Allows a millisecond less than the 20 ms sleep for clock rounding.
  EXPECT_GE(drawn - window, 0.019);
  EXPECT_EQ(t.seconds_to("never marked"), -1.0);

  const std::string line = t.describe();
  const size_t before = line.find("before main "), w = line.find("window "), d = line.find("first draw ");
  ASSERT_NE(d, std::string::npos) << line;
  EXPECT_LT(before, w) << line;
  EXPECT_LT(w, d) << line;
}

}  // namespace
}  // namespace ef
