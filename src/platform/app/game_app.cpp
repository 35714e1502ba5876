/*
 * Runs the process from the command line to the exit code: it parses the options, loads the stored
 * settings, builds the runtime on them, then hands over to the windowed hook or the headless loop.
 * Settings come before the runtime because the runtime is given the store, and they are flushed
 * after either loop returns. Bad options end with code 2, and a failed build table or scene with
 * 1. Headless runs print the shown texts and buttons as plain lines, so a run can be checked
 * without a picture.
 */
#include "platform/app/game_app.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/app/frame_stats_overlay.h"
#include "platform/app/frame_timing.h"
#include "platform/app/gl_driver_warmup.h"
#include "platform/app/startup_timeline.h"
#include "platform/app/video_start.h"
#include "platform/console/console.h"
#include "platform/core/app_shell.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_path.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ef {

namespace {

// Walks the tree depth first and skips an inactive object with everything below it.
void describe(GameObject& o, std::ostringstream& os, int depth) {
  if (!o.active_self()) return;
  std::string pad(static_cast<size_t>(depth) * 2, ' ');
  if (auto* b = o.get_component<Button>(); b && b->enabled()) {
    // A button is printed as one line with the first text found on or below it, or its object's
    // name if there is none. The return keeps that label from being printed a second time as plain
    // text.
    Text* label = o.get_component_in_children<Text>();
    os << pad << "[" << (label ? label->text : o.name()) << "]" << (b->interactable ? "" : " (disabled)") << "\n";
    return;
  }
  if (auto* t = o.get_component<Text>(); t && t->enabled() && !t->text.empty()) os << pad << t->text << "\n";
  // Only an object with a Text indents its children, so bare containers add no depth.
  for (auto* c : o.children()) describe(*c, os, depth + (o.get_component<Text>() ? 1 : 0));
}

}  // namespace

std::string describe_screen(Engine& engine) {
  std::ostringstream os;
  os << "scene " << engine.scenes().active_index() << " (" << engine.scenes().active_name() << ")\n";
  for (auto* r : engine.roots()) describe(*r, os, 1);
  return os.str();
}

// A script takes over the whole run: its result is the exit code, and neither the scene option nor
// the frame count is used here.
int run_headless(Engine& engine, Console& console, const AppOptions& options) {
  if (!options.script.empty()) return console.run_script(options.script, std::cout);
  // A negative count means none was given and runs one frame; 0 is kept and prints the scene as
  // loaded.
  int frames = options.frames < 0 ? 1 : options.frames;
  Console::Result r = console.execute("scene " + std::to_string(options.scene));
  if (!r.ok) {
    std::fprintf(stderr, "emberfall: %s\n", r.output.c_str());
    return 1;
  }
  FrameTiming timing(frames);
  for (int i = 0; i < frames; ++i) {
    // Looked up and asked before every frame, so a quit requested during one frame stops the run
    // before the next.
    if (AppShell* shell = engine.find_service<AppShell>(); shell && shell->quit_requested()) break;
    timing.begin_frame();
    // A fixed step keeps game time independent of the machine's speed: 600 frames are 10 s of play
    // however long they take. The timing around it measures only the real cost.
    engine.frame(1.0f / 60.0f);
    timing.end_frame();
  }
  // FrameTiming leaves out its first 10 frames by default, so a run of 600 reports 590 and one of
  // 10 or fewer reports zeros.
  if (options.measure) std::cout << FrameTiming::describe(timing.summary()) << "\n";
  std::cout << describe_screen(engine);
  return 0;
}

int run_app(int argc, char** argv, const AppHooks& hooks) {
  StartupTimeline startup;
  std::string error;
  auto opts = parse_app_options(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "emberfall: %s\n%s", error.c_str(), app_usage());
    return 2;
  }
  if (opts->help) {
    std::fputs(app_help(), stdout);
    return 0;
  }
  if (opts->headless && !opts->screenshot.empty()) {
    std::fprintf(stderr, "emberfall: --screenshot needs a window; run without --headless (under xvfb-run without a display)\n");
    return 2;
  }
  // SDL's video layer starts before any worker of ours (the driver warm-up here, the sound
  // synthesis in the runtime): its start-up may fork a helper that must not find their locks held.
  // The window's driver then loads beside the settings and the runtime below.
  std::optional<VideoStart> video;
  // Declared after `video` and so destroyed before it: the worker is told to finish and joined
  // while the VideoStart still exists.
  std::unique_ptr<GlDriverWarmup> gl_warmup;
  if (!opts->headless && hooks.run_windowed) {
    const bool warm = GlDriverWarmup::prepare();  // before SDL's first display call
    video.emplace();
    if (warm) gl_warmup = GlDriverWarmup::start();
  }
  std::filesystem::path prefs_file = opts->prefs_path.empty() ? default_prefs_file() : std::filesystem::path(opts->prefs_path);
  std::filesystem::path assets = opts->assets_dir.empty() ? std::filesystem::path(EF_DEFAULT_ASSETS) : std::filesystem::path(opts->assets_dir);

  // The store is needed before the engine and its log exist. The callback holds this pointer by
  // reference, so lines go to stderr until it is set below and to the engine's log from then on.
  Log* log_sink = nullptr;
  PrefsStore prefs(prefs_file, [&log_sink](const std::string& line) {
    if (log_sink) log_sink->write(line);
    else std::fprintf(stderr, "[log] %s\n", line.c_str());
  });
  prefs.load();
  startup.mark("settings");

  RuntimeConfig cfg;
  cfg.assets_dir = assets;
  cfg.headless = opts->headless;
  cfg.seed = opts->seed;
  cfg.game_components = hooks.register_components;
  cfg.ad_mode = opts->ads;
  // Outside links open for real only in interactive play; scripted runs record them.
  cfg.open_links = !opts->headless && opts->script.empty() && opts->frames < 0;
  Runtime runtime(cfg, prefs);
  Engine& engine = runtime.engine();
  Console& console = runtime.console();
  log_sink = &engine.log();
  startup.mark("runtime");
  if (!runtime.load_build_table(error)) {
    std::fprintf(stderr, "emberfall: %s\n", error.c_str());
    return 1;
  }

  int code = 0;
  if (!opts->headless && hooks.run_windowed) {
    startup.mark("build table");
    AppContext ctx{runtime, engine, console, runtime.mixer(), runtime.sounds(), *opts, startup, gl_warmup.get()};
    code = hooks.run_windowed(ctx);
  } else {
    if (!opts->headless) std::fprintf(stderr, "emberfall: no window layer in this build; running headless\n");
    // Both commands are added here for runs without a window, so a script that uses them gets an
    // answer: this one fails with a reason.
    console.add_command("screenshot", [](const std::vector<std::string>&) -> Console::Result {
      return {false, false, "screenshot needs a window"};
    });
    console.add_command("stats", [&runtime](const std::vector<std::string>&) -> Console::Result {
      // An overlay that never ticked has no frame times, and the null picture has no draw calls,
      // so describe takes its headless form with the body and agent counts.
      FrameStatsOverlay none;
      return {true, false, FrameStatsOverlay::describe(none.figures(runtime.physics(), runtime.navigation(), nullptr))};
    });
    code = run_headless(engine, console, *opts);
  }
  // Done while the runtime is still alive, so anything logged here can reach the engine's log.
  prefs.flush();
  return code;
}

}  // namespace ef
