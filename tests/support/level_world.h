#pragma once
// The game as it runs headless, on the shipped assets, started through the runtime as the app
// starts it: for tests that load real scenes and templates.
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_dir.h"

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_system.h"

namespace ef::test {

class LevelWorld {
 public:
  explicit LevelWorld(const std::filesystem::path& assets = EF_ASSETS_DIR)
      : dir_(fresh_test_dir("ef_level")),
        prefs_(dir_ / "prefs.txt", [](const std::string&) {}),
        runtime_(RuntimeConfig{.assets_dir = assets, .game_components = register_game_components}, prefs_),
        engine_(runtime_.engine()) {
    engine_.log().set_echo(false);
    std::string err;
    table_ok_ = runtime_.load_build_table(err);
  }
  ~LevelWorld() { std::filesystem::remove_all(dir_); }

  Engine& engine() { return engine_; }
  PhysicsSystem& physics() { return runtime_.physics(); }
  NavigationSystem& navigation() { return runtime_.navigation(); }
  Runtime& runtime() { return runtime_; }
  bool table_ok() const { return table_ok_; }
  // Loads a scene of the build table and runs its first frame (level start).
  bool load(int index, std::string& error) {
    if (!engine_.scenes().load_now(index, error)) return false;
    engine_.frame(1.0f / 60.0f);
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
  }

 private:
  std::filesystem::path dir_;
  PrefsStore prefs_;
  Runtime runtime_;
  Engine& engine_;
  bool table_ok_ = false;
};

}  // namespace ef::test
