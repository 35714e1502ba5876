#pragma once
// Wall-clock times of a fixed run of frames, for --measure: the figures a run reports.
#include <chrono>
#include <string>
#include <vector>

namespace ef {

struct FrameTimingSummary {
  int frames = 0;
  double seconds = 0.0;
  double fps = 0.0;
  double median_ms = 0.0;
  double p95_ms = 0.0;
  double worst_ms = 0.0;
  // CPU time of every thread of the process (a software rasteriser's too) per frame: steadier
  // than wall time on a shared machine.
  double cpu_ms_per_frame = 0.0;
};

class FrameTiming {
 public:
  using Clock = std::chrono::steady_clock;
  // The first `warmup` frames (shader compiles, first uploads) are left out of the figures.
  explicit FrameTiming(int expected_frames, int warmup = 10);

  void begin_frame();
  void end_frame();

  FrameTimingSummary summary() const;
  // One line, e.g. "measured 600 frames in 4.20 s: 142.9 fps (median 6.9 ms, p95 8.1 ms, worst 12.0 ms)".
  static std::string describe(const FrameTimingSummary& s);
  // Seconds since this process started (Linux; -1 where unknown), to 10 ms.
  static double seconds_since_start();

 private:
  std::vector<double> ms_;
  Clock::time_point started_{};
  double cpu_start_s_ = -1.0, cpu_end_s_ = 0.0;
  int warmup_;
  int seen_ = 0;
};

}  // namespace ef
