#pragma once
// The one place that builds a running game: the engine, every system, every component
// registration and every platform service. The app, headless runs, tests and benchmarks all
// start here, so they cannot drift apart.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ef {

class AnimationSystem;
class Console;
class DesktopShell;
class Engine;
class Mixer;
class NavigationSystem;
class PhysicsSystem;
class PrefsStore;
class RunSettings;
class SimulatedAdNetwork;
class SoundBank;
class TypeRegistry;
class UiSystem;

struct RuntimeConfig {
  std::filesystem::path assets_dir{};
  bool headless = true;
  uint64_t seed = 1;
  // The game's own component list (src/game_components.cpp); empty for engine-only runs.
  std::function<void(TypeRegistry&)> game_components{};
  // Extra types a test or tool adds to the registry after everything else.
  std::function<void(TypeRegistry&)> extra_components{};
  // Synthesise the sound clips at start (their lengths make one-shot sounds end on time).
  bool make_sounds = true;
  // How the simulated ad network answers: fill, nofill, slow, flaky or offline.
  std::string ad_mode = "fill";
  // Open outside links in the system browser (interactive play); otherwise they are only logged.
  bool open_links = false;
};

class Runtime {
 public:
  Runtime(RuntimeConfig config, PrefsStore& prefs);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Reads assets/build.json; false with a message when it is missing or bad.
  bool load_build_table(std::string& error);

  Engine& engine() { return *engine_; }
  Console& console() { return *console_; }
  PhysicsSystem& physics() { return *physics_; }
  NavigationSystem& navigation() { return *navigation_; }
  UiSystem& ui() { return *ui_; }
  AnimationSystem& animation() { return *animation_; }
  Mixer& mixer() { return *mixer_; }
  const SoundBank& sounds() const { return *sounds_; }
  RunSettings& settings() { return *settings_; }
  DesktopShell& shell() { return *shell_; }
  SimulatedAdNetwork& ads() { return *ads_; }
  const RuntimeConfig& config() const { return config_; }

 private:
  class Clips;
  RuntimeConfig config_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RunSettings> settings_;
  std::unique_ptr<DesktopShell> shell_;
  std::unique_ptr<SimulatedAdNetwork> ads_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<SoundBank> sounds_;
  std::unique_ptr<Clips> clips_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<NavigationSystem> navigation_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<Console> console_;
};

}  // namespace ef
