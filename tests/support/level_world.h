#pragma once
// The game as it runs headless, on the shipped assets, started through the runtime as the app
// starts it: for tests that load real scenes and templates.
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_runtime.h"

#include "game_components.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_system.h"

namespace ef::test {

class LevelWorld {
 public:
  explicit LevelWorld(const std::filesystem::path& assets = EF_ASSETS_DIR)
      : test_("ef_level", RuntimeConfig{.assets_dir = assets, .game_components = register_game_components}),
        engine_(test_.engine()) {
    std::string err;
    table_ok_ = test_.runtime().load_build_table(err);
  }

  Engine& engine() { return engine_; }
  PhysicsSystem& physics() { return test_.runtime().physics(); }
  NavigationSystem& navigation() { return test_.runtime().navigation(); }
  Runtime& runtime() { return test_.runtime(); }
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
  TestRuntime test_;
  Engine& engine_;
  bool table_ok_ = false;
};

}  // namespace ef::test
