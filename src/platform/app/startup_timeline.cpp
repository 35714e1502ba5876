/*
 * Keeps a start time and a fixed array of named marks, and reads them in two ways. seconds_to
 * measures a mark from the process start, while describe prints the gap between neighbouring
 * marks.
 */
#include "platform/app/startup_timeline.h"

#include <cstdio>
#include <cstring>

#include "platform/app/frame_timing.h"

namespace ef {

StartupTimeline::StartupTimeline() : started_(Clock::now()), before_main_s_(FrameTiming::seconds_since_start()) {}

void StartupTimeline::mark(const char* phase) {
  if (count_ >= kMaxMarks) return;
  marks_[static_cast<size_t>(count_++)] = Mark{phase, Clock::now()};
}

double StartupTimeline::seconds_to(const char* phase) const {
  if (before_main_s_ < 0.0) return -1.0;
  // With a repeated name the earliest mark wins.
  for (int i = 0; i < count_; ++i) {
    const Mark& m = marks_[static_cast<size_t>(i)];
    if (std::strcmp(m.phase, phase) == 0) return before_main_s_ + std::chrono::duration<double>(m.at - started_).count();
  }
  return -1.0;
}

std::string StartupTimeline::describe() const {
  std::string out = "start phases (s):";
  char buf[96];
  if (before_main_s_ >= 0.0) {
    std::snprintf(buf, sizeof buf, " before main %.3f", before_main_s_);
    out += buf;
  }
  // Marks 0.10 s and 0.25 s after construction print as 0.100 and 0.150.
  Clock::time_point prev = started_;
  for (int i = 0; i < count_; ++i) {
    const Mark& m = marks_[static_cast<size_t>(i)];
    // The first mark takes no comma when no "before main" entry precedes it.
    std::snprintf(buf, sizeof buf, "%s %s %.3f", (i == 0 && before_main_s_ < 0.0) ? "" : ",", m.phase,
                  std::chrono::duration<double>(m.at - prev).count());
    out += buf;
    prev = m.at;
  }
  return out;
}

}  // namespace ef
