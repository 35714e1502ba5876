#pragma once
// Frame figures for the F3 overlay and the `stats` console command: frame time and rate (a
// rolling mean), draw calls and triangles of the last picture, physics bodies, navigation agents.
#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include <glm/glm.hpp>

namespace ef {

class NavigationSystem;
class PhysicsSystem;
struct FrameStats;
struct UiDrawList;

struct FrameFigures {
  float frame_ms = 0.0f;
  float fps = 0.0f;
  int draw_calls = -1;  // -1: no picture is drawn (headless)
  int triangles = -1;
  std::size_t bodies = 0;
  std::size_t agents = 0;
};

class FrameStatsOverlay {
 public:
  static constexpr int kWindow = 30;  // frames in the rolling mean

  // Once a frame: the wall time since the last call joins the mean.
  void tick();
  FrameFigures figures(PhysicsSystem& physics, NavigationSystem& navigation, const FrameStats* picture) const;
  // "frame 16.7 ms (60 fps), 17 draw calls, 23400 triangles, 41 bodies, 3 agents"
  static std::string describe(const FrameFigures& f);

  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  // Top-left lines over everything, when shown.
  void draw(const FrameFigures& f, glm::vec2 screen, UiDrawList& out) const;

 private:
  std::array<float, kWindow> seconds_{};
  std::chrono::steady_clock::time_point last_{};
  int next_ = 0, filled_ = 0;
  bool shown_ = false;
};

}  // namespace ef
