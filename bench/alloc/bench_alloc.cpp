// Heap allocations per steady frame of a level: the player walks in a circle, looks around with a
// finger on the right half of the screen and fires while enemies chase, headless or drawn in a
// window. Fails (exit 1) when any measured frame allocates.
//
//   bench_alloc [--scene N] [--warmup N] [--frames N] [--window] [--stats] [--console] [--where K]
//
// --stats shows the F3 frame figures and --console the open console over the picture (both need
// --window); --where K prints the call stacks of the first K allocations of the measured frames.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game_components.h"
#include "platform/app/audio_bridge.h"
#include "platform/app/console_overlay.h"
#include "platform/app/frame_drawer.h"
#include "platform/app/frame_stats_overlay.h"
#include "platform/app/particle_feeder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime/runtime.h"

namespace {

struct Options {
  int scene = 2;
  int warmup = 240;
  int frames = 300;
  bool window = false;
  bool stats = false;
  bool console = false;
  int where = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](int& out) {
      if (i + 1 >= argc) return false;
      out = std::atoi(argv[++i]);
      return true;
    };
    if (a == "--window") o.window = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--console") o.console = true;
    else if (a == "--scene") { if (!number(o.scene)) return false; }
    else if (a == "--warmup") { if (!number(o.warmup)) return false; }
    else if (a == "--frames") { if (!number(o.frames)) return false; }
    else if (a == "--where") { if (!number(o.where)) return false; }
    else return false;
  }
  return o.frames > 0 && o.warmup >= 0 && (o.window || !(o.stats || o.console));
}

// The game as the process builds it, through the same runtime.
struct Game {
  std::filesystem::path assets{EF_BENCH_ASSETS};
  std::filesystem::path prefs_file =
      std::filesystem::temp_directory_path() / ("ef_bench_alloc_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime;
  ef::Engine& engine;
  ef::Mixer& mixer;
  const ef::SoundBank& sounds;

  explicit Game(bool headless)
      : runtime(ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .headless = headless,
                                  .game_components = ef::register_game_components},
                prefs),
        engine(runtime.engine()),
        mixer(runtime.mixer()),
        sounds(runtime.sounds()) {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
  }
  ~Game() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
  }
};

// What the windowed loop adds to a frame: sound sources, particles, the picture.
struct Presenter {
  std::unique_ptr<ef::Window> window;
  std::unique_ptr<ef::Renderer> renderer;
  std::unique_ptr<ef::FrameDrawer> drawer;
  std::unique_ptr<ef::AudioBridge> audio;
  ef::ParticleSystem particles{1};
  ef::ParticleFeeder feeder;
  std::vector<ef::ParticleSprite> sprites;
  // What the app draws over the game's UI, as the windowed game builds it.
  ef::FrameStatsOverlay stats;
  std::unique_ptr<ef::ConsoleOverlay> console;
  ef::UiOverlay overlay;

  bool open(Game& g, const Options& opt, std::string& error) {
    ef::WindowConfig wc;
    wc.width = 1280;
    wc.height = 720;
    wc.vsync = false;
    window = ef::Window::create(wc, error);
    if (!window) return false;
    ef::RendererConfig rc;
    rc.font_regular = g.assets / "fonts" / "DejaVuSans.ttf";
    rc.font_bold = g.assets / "fonts" / "DejaVuSans-Bold.ttf";
    renderer = ef::Renderer::create(*window, rc, error);
    if (!renderer) return false;
    drawer = std::make_unique<ef::FrameDrawer>(*renderer);
    audio = std::make_unique<ef::AudioBridge>(g.mixer, g.sounds);
    g.engine.service<ef::GraphicsSettings>().set_msaa_samples(renderer->preferred_samples());
    glm::ivec2 d = window->drawable_size();
    g.engine.input().set_screen(d.x, d.y);
    if (opt.stats) stats.toggle();
    if (opt.console) {
      console = std::make_unique<ef::ConsoleOverlay>(g.runtime.console());
      console->toggle();
      console->submit("stats");  // a line of output above the input line
    }
    if (opt.stats || opt.console)
      overlay = [this, &g](ef::UiDrawList& out, glm::vec2 screen) {
        if (stats.shown()) stats.draw(stats.figures(g.runtime.physics(), g.runtime.navigation(), &renderer->frame_stats()), screen, out);
        if (console) console->draw(screen, out);
      };
    return true;
  }
  void frame(ef::Engine& engine) {
    audio->sync(engine);
    const float dt = engine.time().delta;
    feeder.feed(engine, particles, dt);
    particles.update(dt);
    sprites.clear();
    particles.append_sprites(sprites);
    stats.tick();
    drawer->draw(engine, window->drawable_size(), sprites, overlay ? &overlay : nullptr);
    window->swap();
  }
  ~Presenter() {
    drawer.reset();
    renderer.reset();
    window.reset();
  }
};

// The player's hands: a circle walk, a looking finger, a shot every 20 frames if the level has a gun.
struct Driver {
  ef::Component* fire_target = nullptr;
  const ef::OperationInfo* fire = nullptr;
  int frame = 0;

  void find_fire(ef::Engine& engine) {
    const ef::ComponentType* t = engine.registry().find("aksiyon_kontrol");
    ef::GameObject* player = engine.find_with_tag("Player");
    if (!t || !player) return;
    fire = t->operation("firlat");
    fire_target = player->get_component_by_type("aksiyon_kontrol");
    if (!fire_target) fire = nullptr;
  }
  void before_frame(ef::Engine& engine) {
    const float a = frame * 0.02f;
    engine.input().set_stick(std::sin(a), std::cos(a));
    const glm::vec2 finger(960.0f + 120.0f * std::sin(a * 3.0f), 360.0f);
    if (frame == 0) engine.input().touch_down(7, finger);
    else engine.input().touch_move(7, finger);
    if (fire && frame % 20 == 0) fire->call(*fire_target, ef::Value{});
    ++frame;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fprintf(stderr, "usage: bench_alloc [--scene N] [--warmup N] [--frames N] [--window] [--stats] [--console] [--where K]\n"
                         "(--stats and --console need --window)\n");
    return 2;
  }
  Game g(!opt.window);
  Presenter p;
  std::string err;
  if (opt.window && !p.open(g, opt, err)) {
    std::fprintf(stderr, "bench_alloc: %s\n", err.c_str());
    return 2;
  }
  if (!g.engine.scenes().load_now(opt.scene, err)) {
    std::fprintf(stderr, "bench_alloc: scene %d: %s\n", opt.scene, err.c_str());
    return 2;
  }
  Driver d;
  d.find_fire(g.engine);
  auto frame = [&] {
    d.before_frame(g.engine);
    g.engine.frame(1.0f / 60.0f);
    if (opt.window) p.frame(g.engine);
  };
  for (int i = 0; i < opt.warmup; ++i) frame();
  // Clips are made on a worker at start; its allocations are not a frame's.
  (void)g.sounds.id(ef::Sound{});  // a look-up waits for them

  std::uint64_t total = 0, worst = 0;
  int allocating = 0;
  int traces = opt.where;
  for (int i = 0; i < opt.frames; ++i) {
    alloc_counter::start(traces);
    frame();
    const std::uint64_t n = alloc_counter::stop();
    if (n) traces = 0;  // the stacks of one frame are enough
    total += n;
    worst = n > worst ? n : worst;
    allocating += n > 0;
  }
  std::printf("scene %d, %s%s%s, %s: %d frames measured after %d, %.2f allocations a frame, worst frame %llu, "
              "%d frames allocated\n",
              opt.scene, opt.window ? "windowed" : "headless", opt.stats ? ", F3 figures shown" : "",
              opt.console ? ", console open" : "", d.fire ? "firing" : "no gun to fire", opt.frames,
              opt.warmup, double(total) / opt.frames, static_cast<unsigned long long>(worst), allocating);
  if (allocating) {
    std::printf("FAIL: steady frames allocate (run with --where 20 for the call stacks)\n");
    return 1;
  }
  std::printf("ok: no steady frame allocates\n");
  return 0;
}
