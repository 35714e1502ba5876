/*
 * Gives animation tests a real Runtime whose assets come from a temporary folder, with a small rig
 * to animate. A test writes its JSON with write_anim, builds a rig that names a controller, steps
 * time with frames and then reads the parts' transforms or the log. engine_ and system_ point into
 * the current runtime, so they change with each start and are dead after TearDown.
 */
#pragma once
// An engine with an AnimationSystem on a temporary assets folder, and a small humanoid rig.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

namespace ef::test {

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_test_dir("ef_anim");
    std::filesystem::create_directories(dir_ / "animations");
    start(dir_);
  }
  // Can be called again to move to another assets folder. Rigs and references from the earlier
  // runtime are gone after that.
  void start(const std::filesystem::path& assets) {
    prefs_ = std::make_unique<PrefsStore>(dir_ / "prefs.txt", [](const std::string&) {});
    prefs_->load();
    runtime_.reset();
    runtime_ = std::make_unique<Runtime>(RuntimeConfig{.assets_dir = assets, .make_sounds = false}, *prefs_);
    engine_ = &runtime_->engine();
    engine_->log().set_echo(false);
    system_ = &runtime_->animation();
  }
  void TearDown() override {
    // The runtime was built on *prefs_, so it must go first.
    runtime_.reset();
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }
  void write_anim(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "animations" / (name + ".json")) << text;
  }
  // "Rig" with parts ArmL, ArmR, LegL, LegR and an Animator playing `controller`.
  Animator* rig(const std::string& controller, const std::string& name = "Rig") {
    GameObject* root = engine_->create_object(name);
    for (const char* part : {"ArmL", "ArmR", "LegL", "LegR"}) engine_->create_object(part, root);
    auto* a = engine_->add_component<Animator>(*root, "Animator");
    a->controller = controller;
    return a;
  }
  // The child is dereferenced unchecked, so name must be one of the rig's parts.
  static GameObject& part(Animator* a, const char* name) { return *a->object().find_child(name); }
  // With the default step ten frames make one second.
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
  }
  size_t log_lines_with(const std::string& text) const {
    size_t n = 0;
    // Adds one for each line containing the text, however often it occurs in that line.
    for (const auto& l : engine_->log().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  Engine& engine() { return *engine_; }

  std::filesystem::path dir_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Runtime> runtime_;
  Engine* engine_ = nullptr;
  AnimationSystem* system_ = nullptr;
};

}  // namespace ef::test
