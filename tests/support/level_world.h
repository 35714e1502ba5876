#pragma once
// The game as it runs headless, on the shipped assets: every component type and every system the
// app creates, for tests that load real scenes and templates.
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_dir.h"

#include "game_components.h"
#include "platform/anim/animation_system.h"
#include "platform/app/presentation_components.h"
#include "platform/core/engine.h"
#include "platform/core/engine_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_nav/nav_components.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_components.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/ui/ui_system.h"

namespace ef::test {

class LevelWorld {
 public:
  explicit LevelWorld(const std::filesystem::path& assets = EF_ASSETS_DIR)
      : dir_(fresh_test_dir("ef_level")),
        prefs_(dir_ / "prefs.txt", [](const std::string&) {}),
        engine_(EngineConfig{assets}, prefs_) {
    engine_.log().set_echo(false);
    register_engine_components(engine_.registry());
    register_physics_components(engine_.registry());
    register_nav_components(engine_.registry());
    register_presentation_components(engine_.registry());
    register_game_components(engine_.registry());
    std::string err;
    table_ok_ = engine_.scenes().load_build_table(assets / "build.json", err);
    physics_ = std::make_unique<PhysicsSystem>(engine_);
    physics_->load_settings(assets / "physics.json");
    nav_ = std::make_unique<NavigationSystem>(engine_);
    ui_ = std::make_unique<UiSystem>(engine_);
    anim_ = std::make_unique<AnimationSystem>(engine_);
  }
  ~LevelWorld() {
    anim_.reset();
    ui_.reset();
    nav_.reset();
    physics_.reset();
    std::filesystem::remove_all(dir_);
  }

  Engine& engine() { return engine_; }
  PhysicsSystem& physics() { return *physics_; }
  NavigationSystem& navigation() { return *nav_; }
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
  Engine engine_;
  bool table_ok_ = false;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<NavigationSystem> nav_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<AnimationSystem> anim_;
};

}  // namespace ef::test
