#pragma once
// Where the time from launch to the first drawn frame goes, for --measure: named marks on one
// clock, printed as the phases between them.
#include <array>
#include <chrono>
#include <string>

namespace ef {

class StartupTimeline {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxMarks = 16;

  // Starts the clock; the time the process spent before this (loading, static set-up) is read
  // from the system and shown as the first phase.
  StartupTimeline();
  // Ends the phase named `phase` now. `phase` must outlive the timeline (a literal). Marks past
  // kMaxMarks are dropped.
  void mark(const char* phase);
  // Seconds from the process start to the end of `phase` (-1 when it has no mark, or the
  // process start is unknown).
  double seconds_to(const char* phase) const;
  // "start phases (s): before main 0.040, runtime 0.120, ..." (each phase's own length).
  std::string describe() const;

 private:
  struct Mark {
    const char* phase = nullptr;
    Clock::time_point at{};
  };
  Clock::time_point started_;
  double before_main_s_;
  std::array<Mark, kMaxMarks> marks_{};
  int count_ = 0;
};

}  // namespace ef
