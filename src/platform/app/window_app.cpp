#include "platform/app/window_app.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "platform/app/frame_drawer.h"
#include "platform/app/frame_timing.h"
#include "platform/app/game_app.h"
#include "platform/app/gl_driver_warmup.h"
#include "platform/app/screenshot_folder.h"
#include "platform/app/startup_timeline.h"
#include "platform/audio/audio_device.h"
#include "platform/console/console.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_path.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime/runtime.h"

namespace ef {

namespace {
constexpr float kScriptFrame = 1.0f / 60.0f;
constexpr double kNoticeSeconds = 2.5;
}

WindowApp::WindowApp(AppContext& ctx)
    : ctx_(ctx),
      input_(ctx.engine),
      audio_bridge_(ctx.mixer, ctx.sounds),
      particles_(ctx.options.seed),
      console_overlay_(ctx.console) {}

WindowApp::~WindowApp() {
  // The console outlives this window: leave it nothing that points here.
  ctx_.console.set_step_frame([&engine = ctx_.engine] { engine.frame(kScriptFrame); });
  ctx_.console.add_command("screenshot", [](const std::vector<std::string>&) -> Console::Result {
    return {false, false, "screenshot needs a window"};
  });
  ctx_.console.add_command("console_open", [](const std::vector<std::string>&) -> Console::Result {
    return {false, false, "console_open needs a window"};
  });
  drawer_.reset();
  renderer_.reset();  // before its window
  window_.reset();
}

bool WindowApp::open(bool interactive, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
  // Checked first so a shell without a display gets one clear line, not SDL's own chatter too.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "no display available (DISPLAY and WAYLAND_DISPLAY are unset); run under xvfb-run -a, or pass --headless";
    return false;
  }
#endif
  WindowConfig wc;
  wc.width = ctx_.options.width;
  wc.height = ctx_.options.height;
  wc.fullscreen = ctx_.options.fullscreen;
  wc.resizable = true;
  // Scripted and fixed-length runs go as fast as they can; play is paced by vsync.
  wc.vsync = interactive;
  window_ = Window::create(wc, error);
  if (ctx_.gl_warmup) ctx_.gl_warmup->window_opened();
  if (!window_) return false;
  ctx_.startup.mark("window");
  // Pads are optional: a machine without the subsystem simply has none.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    ctx_.engine.log().write(std::string("gamepads unavailable: ") + SDL_GetError());
  ctx_.startup.mark("pads");
  std::filesystem::path assets =
      ctx_.options.assets_dir.empty() ? std::filesystem::path(EF_DEFAULT_ASSETS) : std::filesystem::path(ctx_.options.assets_dir);
  RendererConfig rc;
  rc.font_regular = assets / "fonts" / "DejaVuSans.ttf";
  rc.font_bold = assets / "fonts" / "DejaVuSans-Bold.ttf";
  rc.warn = [&log = ctx_.engine.log()](const std::string& l) { log.write("font: " + l); };
  renderer_ = Renderer::create(*window_, rc, error);
  if (!renderer_) return false;
  ctx_.startup.mark("renderer");
  drawer_ = std::make_unique<FrameDrawer>(*renderer_);
  ctx_.engine.service<GraphicsSettings>().set_msaa_samples(ctx_.options.msaa >= 0 ? ctx_.options.msaa : renderer_->preferred_samples());
  glm::ivec2 d = window_->drawable_size();
  ctx_.engine.input().set_screen(d.x, d.y);
  return true;
}

void WindowApp::poll_events(bool apply) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Scripted runs keep their input deterministic: the desk's mouse and keys are ignored.
    if (!apply) {
      if (e.type == SDL_QUIT) quit_ = true;
      continue;
    }
    if (console_overlay_.handle(e)) {
      input_.set_suspended(console_overlay_.open());
      continue;
    }
    switch (input_.handle(e, window_->window_size(), window_->drawable_size())) {
      case SdlInput::Action::Quit: quit_ = true; break;
      case SdlInput::Action::ToggleFullscreen: {
        window_->toggle_fullscreen();
        glm::ivec2 d = window_->drawable_size();
        ctx_.engine.input().set_screen(d.x, d.y);
        break;
      }
      case SdlInput::Action::ToggleConsole:
        console_overlay_.toggle();
        input_.set_suspended(console_overlay_.open());
        break;
      case SdlInput::Action::Screenshot: save_screenshot(); break;
      case SdlInput::Action::ToggleStats: stats_overlay_.toggle(); break;
      default: break;
    }
  }
  // The cursor is held while playing and let go behind every panel.
  if (input_.frame(window_->drawable_size())) SDL_SetRelativeMouseMode(input_.captured() ? SDL_TRUE : SDL_FALSE);
}

void WindowApp::append_overlay(UiDrawList& out, glm::vec2 screen) const {
  if (!notice_.empty() && ctx_.engine.time().unscaled_time < notice_until_) {
    UiText& t = out.add_text(notice_);
    t.pixel_size = std::max(16.0f, screen.y / 36.0f);
    t.rect = {0.0f, t.pixel_size, screen.x, t.pixel_size * 1.6f};
    t.halign = HAlign::Centre;
    t.valign = VAlign::Middle;
    t.outline_px = 2.0f;
  }
  if (stats_overlay_.shown()) stats_overlay_.draw(frame_figures(), screen, out);
  console_overlay_.draw(screen, out);
}

void WindowApp::save_screenshot() {
  const std::filesystem::path data =
      ctx_.options.prefs_path.empty() ? default_prefs_file().parent_path() : std::filesystem::path(ctx_.options.prefs_path).parent_path();
  const std::filesystem::path file =
      screenshot_file(screenshot_folder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), data.empty() ? "." : data),
                      std::time(nullptr));
  std::string error;
  notice_ = write_screenshot(file, error) ? "Screenshot saved: " + file.string() : "Screenshot failed: " + error;
  notice_until_ = ctx_.engine.time().unscaled_time + kNoticeSeconds;
  ctx_.engine.log().write(notice_);
}

void WindowApp::step(float dt) {
  Engine& engine = ctx_.engine;
  const std::uint64_t loads = engine.scenes().loads_completed();
  const auto started = FrameTiming::Clock::now();
  engine.frame(dt);
  if (engine.scenes().loads_completed() != loads) switch_ = {engine.scenes().active_index(), started, FrameTiming::Clock::now(), 0, false};
  if (!first_presented_) ctx_.startup.mark("first step");
  audio_bridge_.sync(engine);
  const float scaled = engine.time().delta;
  feeder_.feed(engine, particles_, scaled);
  particles_.update(scaled);
  sprites_.clear();
  particles_.append_sprites(sprites_);
}

FrameFigures WindowApp::frame_figures() const {
  return stats_overlay_.figures(ctx_.runtime.physics(), ctx_.runtime.navigation(), &renderer_->frame_stats());
}

void WindowApp::present(bool may_hold) {
  stats_overlay_.tick();
  const glm::ivec2 drawable = window_->drawable_size();
  drawer_->build(ctx_.engine, drawable, sprites_, &overlay_);
  // The previous picture, if held, was drawn while this frame was stepped and built.
  show_held();
  drawer_->submit(ctx_.engine, drawable);
  const bool marked = !first_presented_ || (switch_.scene >= 0 && timing_);
  if (may_hold && !marked) {
    renderer_->flush();
    held_ = true;
  } else {
    window_->swap();
  }
  if (!first_presented_) {
    first_presented_ = true;
    if (timing_) renderer_->finish();  // measured: the picture is really drawn by this mark
    ctx_.startup.mark("first draw");
    // Shaders the first picture did not need, checked now: a broken one still ends the run.
    std::string error;
    if (!renderer_->finish_setup(error)) {
      std::fprintf(stderr, "emberfall: %s\n", error.c_str());
      setup_failed_ = quit_ = true;
    }
  }
  if (switch_.scene >= 0 && timing_) {
    // A scene loaded: its first picture comes before its level start has run (the start runs at
    // the next frame, or at once after a console `scene`), so the second picture is the one with
    // the start done (navigation mesh and all).
    renderer_->finish();
    const double ms = std::chrono::duration<double, std::milli>(FrameTiming::Clock::now() - switch_.started).count();
    if (switch_.pictures++ == 0) {
      switch_.recorded = switches_.size() < switches_.capacity();
      if (switch_.recorded)
        switches_.push_back({switch_.scene, std::chrono::duration<double, std::milli>(switch_.stepped - switch_.started).count(), ms, -1.0});
    } else {
      if (switch_.recorded) switches_.back().to_started_ms = ms;
      switch_.scene = -1;
    }
  }
  if (!audio_) open_audio();
}

void WindowApp::show_held() {
  if (!held_) return;
  held_ = false;
  window_->swap();
}

void WindowApp::open_audio() {
  // After the first picture: probing the system's sound drivers can take a tenth of a second,
  // and voices started before then wait in the mixer: they play from their start, a little late.
  audio_ = std::make_unique<AudioDevice>(ctx_.mixer, [&log = ctx_.engine.log()](const std::string& l) { log.write(l); });
  if (!audio_->open()) ctx_.engine.log().write("audio: no output device; the game runs silent");
  ctx_.startup.mark("audio");
}

bool WindowApp::write_screenshot(const std::filesystem::path& file, std::string& error) {
  // The picture is read back before the swap, so this frame is drawn again for it (over a held
  // one, which it replaces).
  drawer_->draw(ctx_.engine, window_->drawable_size(), sprites_, &overlay_);
  bool ok = renderer_->screenshot(file);
  held_ = false;
  window_->swap();
  if (!ok) error = "could not write " + file.string();
  return ok;
}

int WindowApp::finish_with_screenshot(int code) {
  if (ctx_.options.screenshot.empty()) return code;
  std::string error;
  if (!write_screenshot(ctx_.options.screenshot, error)) {
    std::fprintf(stderr, "emberfall: %s\n", error.c_str());
    return code ? code : 1;
  }
  return code;
}

int WindowApp::frame_rate_now(bool minimised) const {
  int rate = ctx_.engine.service<FrameRate>().target_frame_rate();
  // Behind a pause or a minimised window nothing moves: a low rate keeps the menus live for less.
  const int idle = minimised ? kMinimisedFrameRate : kPausedFrameRate;
  if (minimised || ctx_.engine.time_scale() == 0.0f) rate = rate > 0 ? std::min(rate, idle) : idle;
  return rate;
}

int WindowApp::run_interactive() {
  pacer_.measure();
  while (!quit_) {
    poll_events(true);
    step(pacer_.measure());
    bool minimised = (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_->native_handle())) & SDL_WINDOW_MINIMIZED) != 0;
    const int rate = frame_rate_now(minimised);
    const bool vsync = window_->vsync() && !minimised;
    // Holding a picture helps where the swap waits for this machine's own rasteriser; a paced
    // frame or a display's swap would show it late instead.
    if (!minimised) present(renderer_->software() && FramePacer::period(rate, vsync) == FramePacer::Clock::duration::zero());
    else show_held();
    pacer_.wait(rate, vsync);
  }
  show_held();
  return 0;
}

int WindowApp::run() {
  const AppOptions& opt = ctx_.options;
  const bool interactive = opt.script.empty() && opt.frames < 0;
  std::string error;
  if (!open(interactive, error)) {
    std::fprintf(stderr, "emberfall: %s\n", error.c_str());
    return 1;
  }
  ctx_.console.add_command("screenshot", [this](const std::vector<std::string>& a) -> Console::Result {
    if (a.size() != 1) return {false, false, "usage: screenshot <file.png>"};
    std::string err;
    if (!write_screenshot(a[0], err)) return {false, false, err};
    return {true, false, "wrote " + a[0]};
  });
  ctx_.console.add_command("stats", [this](const std::vector<std::string>& a) -> Console::Result {
    if (a.size() == 1 && (a[0] == "show" || a[0] == "hide")) {
      if ((a[0] == "show") != stats_overlay_.shown()) stats_overlay_.toggle();
      return {true, false, ""};
    }
    if (!a.empty()) return {false, false, "usage: stats [show|hide]"};
    return {true, false, FrameStatsOverlay::describe(frame_figures())};
  });
  // Scripts can show the in-game console too, for pictures of it.
  ctx_.console.add_command("console_open", [this](const std::vector<std::string>& a) -> Console::Result {
    if (a.size() != 1 || (a[0] != "true" && a[0] != "false")) return {false, false, "usage: console_open <true|false>"};
    if ((a[0] == "true") != console_overlay_.open()) console_overlay_.toggle();
    return {true, false, ""};
  });
  ctx_.console.add_command("console_type", [this](const std::vector<std::string>& a) -> Console::Result {
    std::string line;
    for (const std::string& w : a) line += (line.empty() ? "" : " ") + w;
    console_overlay_.submit(line);
    return {true, false, ""};
  });
  if (opt.measure) {
    timing_ = std::make_unique<FrameTiming>(opt.frames > 0 ? opt.frames : 4096);
    switches_.reserve(64);
  }
  ctx_.console.set_step_frame([this] { timed_frame(); });
  if (!opt.script.empty()) {
    // A script starts from nothing, as it does headless: a start scene played first would leave
    // the physics and the clocks elsewhere than a headless run of the same script and seed.
    int code = ctx_.console.run_script(opt.script, std::cout);
    show_held();
    if (setup_failed_) return 1;
    report_measure();
    return finish_with_screenshot(code);
  }
  Console::Result r = ctx_.console.execute("scene " + std::to_string(opt.scene));
  if (!r.ok) {
    std::fprintf(stderr, "emberfall: %s\n", r.output.c_str());
    return 1;
  }
  ctx_.startup.mark("scene");
  if (setup_failed_) return 1;
  if (opt.frames >= 0) {
    for (int i = 0; i < opt.frames && !quit_; ++i) timed_frame(i + 1 == opt.frames);
    show_held();
    report_measure();
    return finish_with_screenshot(0);
  }
  return run_interactive();
}

void WindowApp::timed_frame(bool last) {
  if (timing_) timing_->begin_frame();
  poll_events(false);
  step(kScriptFrame);
  present(!last);
  if (timing_) {
    // A held picture's cost lands in the next frame, whose swap waits for it; any other in its own.
    if (!held_) renderer_->finish();
    timing_->end_frame();
  }
}

void WindowApp::report_measure() const {
  if (!timing_) return;
  const FrameTiming& timing = *timing_;
  const FrameStats& st = renderer_->frame_stats();
  glm::ivec2 size = renderer_->offscreen_size();
  std::printf("%s\n", FrameTiming::describe(timing.summary()).c_str());
  std::printf("first frame presented %.3f s after the process started\n", ctx_.startup.seconds_to("first draw"));
  std::printf("%s\n", ctx_.startup.describe().c_str());
  for (const SceneSwitch& s : switches_)
    std::printf("scene %d: first picture %.1f ms after the frame that loaded it began (load and first step %.1f ms), "
                "the next one, its level start done, %.1f ms\n",
                s.scene, s.to_drawn_ms, s.load_step_ms, s.to_started_ms);
  std::printf("last frame: %dx%d, %d samples, %d draw calls, %d triangles, %d instances\n", size.x, size.y,
              renderer_->samples_in_use(), st.draw_calls, st.triangles, st.instances);
  std::fflush(stdout);
}

int run_windowed(AppContext& ctx) {
  WindowApp app(ctx);
  return app.run();
}

}  // namespace ef
