/*
 * Measures the time between frames and holds the loop to a target rate; the two jobs keep separate
 * time points, so neither call disturbs the other.
 */
#include "platform/app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace ef {

float FramePacer::measure() {
  Clock::time_point now = Clock::now();
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.0f, kMaxFrameTime);
}

FramePacer::Clock::duration FramePacer::period(int target_fps, bool vsync) {
  if (target_fps <= 0) {
    // With vsync the buffer swap sets the pace; zero tells wait not to sleep.
    if (vsync) return Clock::duration::zero();
    target_fps = kFallbackRate;
  }
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_fps));
}

void FramePacer::wait(int target_fps, bool vsync) {
  const Clock::duration step = period(target_fps, vsync);
  Clock::time_point now = Clock::now();
  if (step == Clock::duration::zero()) {
    deadline_ = now;
    return;
  }
  // Counted from the last deadline, not from now, so a slightly late frame is made up: at 100 fps
  // a 12 ms frame returns at once and leaves 8 ms for the next.
  deadline_ += step;
  // Far behind (a slow frame or a stall): start counting again from now instead of racing.
  if (deadline_ < now - step) deadline_ = now;
  std::this_thread::sleep_until(deadline_);
}

}  // namespace ef
