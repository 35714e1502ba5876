#include "platform/app/frame_timing.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace ef {
namespace {
double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}
}  // namespace

FrameTiming::FrameTiming(int expected_frames, int warmup) : warmup_(warmup) {
  ms_.reserve(static_cast<size_t>(std::max(expected_frames, 0)));
}

void FrameTiming::begin_frame() {
  if (seen_ == warmup_) cpu_start_s_ = process_cpu_seconds();
  started_ = Clock::now();
}

void FrameTiming::end_frame() {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
  if (seen_++ < warmup_) return;
  ms_.push_back(ms);
  cpu_end_s_ = process_cpu_seconds();
}

FrameTimingSummary FrameTiming::summary() const {
  FrameTimingSummary s;
  if (ms_.empty()) return s;
  std::vector<double> sorted = ms_;
  std::sort(sorted.begin(), sorted.end());
  s.frames = static_cast<int>(sorted.size());
  for (double v : sorted) s.seconds += v / 1000.0;
  s.fps = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
  s.median_ms = sorted[sorted.size() / 2];
  s.p95_ms = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
  s.worst_ms = sorted.back();
  s.cpu_ms_per_frame = (cpu_end_s_ - cpu_start_s_) * 1000.0 / s.frames;
  return s;
}

std::string FrameTiming::describe(const FrameTimingSummary& s) {
  char line[200];
  std::snprintf(line, sizeof line, "measured %d frames in %.2f s: %.1f fps (median %.2f ms, p95 %.2f ms, worst %.2f ms; cpu %.2f ms a frame)",
                s.frames, s.seconds, s.fps, s.median_ms, s.p95_ms, s.worst_ms, s.cpu_ms_per_frame);
  return line;
}

}  // namespace ef
