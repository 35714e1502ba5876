#pragma once
// The windowed game: window, renderer, audio output, desktop input, and the frame loop for
// scripted, fixed-length and interactive runs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/audio_bridge.h"
#include "platform/app/console_overlay.h"
#include "platform/app/frame_drawer.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/frame_stats_overlay.h"
#include "platform/app/frame_timing.h"
#include "platform/app/particle_feeder.h"
#include "platform/app/sdl_input.h"
#include "platform/render/particle_system.h"

namespace ef {

struct AppContext;
class AudioDevice;
class Renderer;
class Window;
class FrameDrawer;

class WindowApp {
 public:
  explicit WindowApp(AppContext& ctx);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Returns the process exit code.
  int run();

 private:
  bool open(bool interactive, std::string& error);
  void poll_events(bool apply);
  void step(float dt);
  // Draws this frame. With `may_hold` the picture is handed to the GPU but not swapped: the next
  // frame is stepped and built while a CPU rasteriser finishes it, and that frame's present
  // swaps it. Pictures a start-up or scene-load mark waits for are always swapped at once.
  void present(bool may_hold);
  // Swaps the picture present held back, if any.
  void show_held();
  void open_audio();
  bool write_screenshot(const std::filesystem::path& file, std::string& error);
  int finish_with_screenshot(int code);
  int run_interactive();
  // A scripted or fixed-length frame: events, step, picture, timed with --measure. Its picture
  // is held for the next frame's swap unless `last`.
  void timed_frame(bool last = false);
  void report_measure() const;
  // F12: a PNG into the pictures (or data) folder, with a notice on screen.
  void save_screenshot();
  void append_overlay(UiDrawList& out, glm::vec2 screen) const;
  FrameFigures frame_figures() const;
  // Frame rate to pace to this frame: the target, or less while nothing in the world moves.
  int frame_rate_now(bool minimised) const;
  static constexpr int kPausedFrameRate = 30;
  static constexpr int kMinimisedFrameRate = 10;

  AppContext& ctx_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<FrameDrawer> drawer_;
  std::unique_ptr<AudioDevice> audio_;
  SdlInput input_;
  AudioBridge audio_bridge_;
  ParticleSystem particles_;
  ParticleFeeder feeder_;
  FramePacer pacer_;
  std::vector<ParticleSprite> sprites_;
  std::unique_ptr<FrameTiming> timing_;
  ConsoleOverlay console_overlay_;
  FrameStatsOverlay stats_overlay_;
  const UiOverlay overlay_ = [this](UiDrawList& out, glm::vec2 screen) { append_overlay(out, screen); };
  std::string notice_;
  double notice_until_ = 0.0;  // unscaled engine time
  bool quit_ = false;
  bool first_presented_ = false;
  bool held_ = false;  // a picture is drawn and flushed but not yet swapped
  bool setup_failed_ = false;  // a shader failed after the first picture: the run ends with 1
  // Scene loads of a measured run, for the time from the loading frame to the first picture.
  struct PendingSwitch {
    int scene = -1;
    FrameTiming::Clock::time_point started{}, stepped{};
    int pictures = 0;
    bool recorded = false;
  } switch_;
  struct SceneSwitch {
    int scene;
    double load_step_ms, to_drawn_ms, to_started_ms;
  };
  std::vector<SceneSwitch> switches_;
};

// The hook the process calls for a windowed run.
int run_windowed(AppContext& ctx);

}  // namespace ef
