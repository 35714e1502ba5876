#pragma once
// Real-time frame clock: measures each frame and sleeps to the next deadline of the target rate.
#include <chrono>

namespace ef {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr float kMaxFrameTime = 0.1f;  // a stall (drag, breakpoint) is not a leap in the game
  static constexpr int kFallbackRate = 240;     // an unlimited target still may not spin a core

  FramePacer() : last_(Clock::now()), deadline_(last_) {}

  // Seconds since the previous call, clamped to 0..kMaxFrameTime.
  float measure();
  // Sleeps until the next frame is due at `target_fps` (<= 0: unlimited, capped when no vsync).
  void wait(int target_fps, bool vsync);

  // The step a target rate gives, as the sleep uses it.
  static Clock::duration period(int target_fps, bool vsync);

 private:
  Clock::time_point last_;
  Clock::time_point deadline_;
};

}  // namespace ef
