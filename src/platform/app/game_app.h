#pragma once
// Process entry: options, stored settings, the engine, and the headless or windowed loop.
#include <functional>

#include "platform/app/app_options.h"

namespace ef {

class Engine;
class Console;
class Runtime;
class TypeRegistry;

class Mixer;
class SoundBank;
class StartupTimeline;
class GlDriverWarmup;

// What the windowed loop gets from the process: the engine with its systems, the console, and
// the sound clips already made (headless runs use their lengths too).
struct AppContext {
  Runtime& runtime;
  Engine& engine;
  Console& console;
  Mixer& mixer;
  const SoundBank& sounds;
  const AppOptions& options;
  // Marks of the start-up phases (printed by --measure).
  StartupTimeline& startup;
  // The GL driver loading on a worker, told when the window has its context (may be null).
  GlDriverWarmup* gl_warmup = nullptr;
};

struct AppHooks {
  // The game's component list, handed to the runtime.
  std::function<void(TypeRegistry&)> register_components;
  // Runs the windowed game; empty where no window layer is linked. Returns the exit code.
  std::function<int(AppContext&)> run_windowed;
};

int run_app(int argc, char** argv, const AppHooks& hooks);

// Headless: loads the first scene, runs the script or the frames, prints what is shown.
int run_headless(Engine& engine, Console& console, const AppOptions& options);

// Lines describing the shown texts and buttons of the active scene.
std::string describe_screen(Engine& engine);

}  // namespace ef
