/*
 * Times each frame between begin_frame and end_frame, leaves out the warm-up, and reduces the rest
 * to a rate, percentiles and CPU cost. The two calls have to come in pairs: end_frame measures
 * from the last begin_frame and advances the count that tells both when the warm-up is over.
 * summary sorts a copy, so it can be taken while frames are still being added.
 */
#include "platform/app/frame_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace ef {
namespace {
double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}
}  // namespace

FrameTiming::FrameTiming(int expected_frames, int warmup) : warmup_(warmup) {
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  ms_.reserve(static_cast<size_t>(std::max(expected_frames, 0)));
}

void FrameTiming::begin_frame() {
  // True for one frame only, the first measured one, so CPU time spent on warm-up stays out of the
  // figure.
  if (seen_ == warmup_) cpu_start_s_ = process_cpu_seconds();
  started_ = Clock::now();
}

double FrameTiming::seconds_since_start() {
  // Field 22 of /proc/self/stat is the start in clock ticks after boot; /proc/uptime is now.
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1.0;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  const char* p = std::strrchr(buf, ')');  // the command name may hold spaces
  if (!p || n == 0) return -1.0;
  unsigned long long start = 0;
  // The last ')' closes field 2, and each space after it opens the next field, so the number
  // behind the space that makes 22 is the start time.
  int field = 2;
  for (const char* q = p + 1; *q && field < 22; ++q)
    if (*q == ' ' && ++field == 22) start = std::strtoull(q + 1, nullptr, 10);
  double uptime = -1.0;
  if (std::FILE* u = std::fopen("/proc/uptime", "r")) {
    if (std::fscanf(u, "%lf", &uptime) != 1) uptime = -1.0;
    std::fclose(u);
  }
  const long hz = sysconf(_SC_CLK_TCK);
  if (uptime < 0.0 || hz <= 0) return -1.0;
  // Both times count from boot: a start at 5000 ticks of 100 Hz is 50 s, so an uptime of 50.30
  // gives 0.30 s.
  return uptime - static_cast<double>(start) / static_cast<double>(hz);
}

void FrameTiming::end_frame() {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
  // The count before the increment decides: with a warm-up of 10, frames 0 to 9 are dropped and
  // the eleventh is the first kept.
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
  // Only time inside frames is summed, so pauses between end_frame and the next begin_frame do not
  // lower the rate.
  for (double v : sorted) s.seconds += v / 1000.0;
  s.fps = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
  // An even count takes the upper of the two middle values: index 2 of 4. Below, 200 frames put
  // p95 at index 190.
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
