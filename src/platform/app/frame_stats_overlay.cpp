/*
 * Keeps recent frame times in a ring and combines them with counts from physics, navigation and
 * the renderer into figures, shown as one line of text or an on-screen box. tick has to run once
 * per frame to feed the ring; figures only reads it, and describe and draw work on the copy it
 * returns.
 */
#include "platform/app/frame_stats_overlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/nav/crowd.h"
#include "platform/render/render_types.h"
#include "platform/render/ui_types.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/world_link.h"

namespace ef {

void FrameStatsOverlay::tick() {
  const auto now = std::chrono::steady_clock::now();
  // A zero time point marks the first call: there is no earlier frame to measure from, so the gap
  // computed below is dropped.
  const bool first = last_ == std::chrono::steady_clock::time_point{};
  const float seconds = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  if (first) return;
  seconds_[next_] = seconds;
  next_ = (next_ + 1) % kWindow;
  filled_ = std::min(filled_ + 1, kWindow);
}

FrameFigures FrameStatsOverlay::figures(PhysicsSystem& physics, NavigationSystem& navigation,
                                        const FrameStats* picture) const {
  FrameFigures f;
  float sum = 0.0f;
  // Until the ring is full, slots 0 to filled_ - 1 are the ones written; afterwards every slot
  // counts, and order does not matter to a sum.
  for (int i = 0; i < filled_; ++i) sum += seconds_[i];
  if (filled_ > 0 && sum > 0.0f) {
    // Both come from the same sum: 30 frames in 0.5 s give 16.7 ms and 60 fps. The rate is frames
    // over total time, not a mean of single rates.
    f.frame_ms = sum / filled_ * 1000.0f;
    f.fps = filled_ / sum;
  }
  if (picture) {
    f.draw_calls = picture->draw_calls;
    f.triangles = picture->triangles;
  }
  f.bodies = physics.world().body_count();
  f.agents = navigation.crowd() ? navigation.crowd()->agent_count() : 0;
  return f;
}

std::string FrameStatsOverlay::describe(const FrameFigures& f) {
  char line[160];
  // The rate stays 0 when no frame was timed, so it doubles as the sign that there is nothing to
  // report.
  if (f.fps <= 0.0f)
    std::snprintf(line, sizeof line, "no frames timed (headless), %zu bodies, %zu agents", f.bodies, f.agents);
  else if (f.draw_calls >= 0)
    std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps), %d draw calls, %d triangles, %zu bodies, %zu agents",
                  f.frame_ms, f.fps, f.draw_calls, f.triangles, f.bodies, f.agents);
  else
    std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps), no picture, %zu bodies, %zu agents", f.frame_ms, f.fps,
                  f.bodies, f.agents);
  return line;
}

void FrameStatsOverlay::draw(const FrameFigures& f, glm::vec2 screen, UiDrawList& out) const {
  if (!shown_) return;
  const float px = std::max(14.0f, screen.y / 48.0f);
  char lines[4][64];
  std::snprintf(lines[0], sizeof lines[0], "%.1f ms  %.0f fps", f.frame_ms, f.fps);
  std::snprintf(lines[1], sizeof lines[1], "%d draw calls  %d triangles", f.draw_calls, f.triangles);
  std::snprintf(lines[2], sizeof lines[2], "%zu bodies  %zu agents", f.bodies, f.agents);
  // Below the health bar's corner, clear of the HUD's top row.
  const float top = screen.y * 0.88f;
  UiQuad back;
  // On a screen 960 high px is 20: the box runs from 752.8 to 844.8, and the rows start at 814.8,
  // 786.8 and 758.8, each 24 high with a gap of 4.
  back.rect = {px * 0.5f, top - px * 4.6f, px * 17.0f, px * 4.6f};
  back.colour = {0.0f, 0.0f, 0.0f, 0.55f};
  out.add(back);
  for (int i = 0; i < 3; ++i) {
    UiText& t = out.add_text(lines[i]);
    t.pixel_size = px;
    t.rect = {px, top - px * (1.5f + 1.4f * i), px * 16.0f, px * 1.2f};
    t.halign = HAlign::Left;
    t.valign = VAlign::Middle;
  }
}

}  // namespace ef
