/*
 * Gives engine tests a complete runtime on a temporary folder, and a component that records what
 * the engine does to it. Setup creates the folders, preferences and runtime in that order; a test
 * then writes scene files, lists them with build_table where it needs scenes, and advances time
 * with frames. Tests read the component's counters and log to see which callbacks and sequence
 * steps have run.
 */
#pragma once
// An engine on a temporary assets folder that tests fill with scene and template files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

namespace ef::test {

// Counts callbacks and runs sequences on request.
class Probe : public Component {
 public:
  int32_t created = 0, enabled_count = 0, started = 0, updates = 0, disabled = 0, destroyed = 0;
  int32_t value = 0;
  float speed = 0.0f;
  std::string label;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> items;
  std::vector<int32_t> log;  // sequence steps, in order
  // Points at a counter owned by the test, which stays readable after the component is gone. It
  // must outlive the component.
  int32_t* destroyed_sink = nullptr;
  std::function<void()> when_destroyed;  // lets a test act from inside the handler

  void on_create() override { ++created; }
  void on_enable() override { ++enabled_count; }
  void start() override { ++started; }
  void update() override { ++updates; }
  void on_disable() override { ++disabled; }
  void on_destroy() override {
    ++destroyed;
    if (destroyed_sink) ++*destroyed_sink;
    if (when_destroyed) when_destroyed();
  }
  void bump() { ++value; }
  void add(int32_t n) { value += n; }
  void name_it(const std::string& s) { label = s; }

  // Logs 1 when started, 2 after a seconds and 3 after b more. The waits are passed by value, so
  // the coroutine frame holds its own copies while suspended.
  Sequence steps(float a, float b) {
    log.push_back(1);
    co_await wait(a);
    log.push_back(2);
    co_await wait(b);
    log.push_back(3);
  }
};

inline void register_probe(TypeRegistry& r) {
  r.add<Probe>("Probe")
      .field("value", &Probe::value)
      .field("speed", &Probe::speed)
      .field("label", &Probe::label)
      .field("target", &Probe::target)
      .field("items", &Probe::items)
      .state("updates", &Probe::updates)
      .operation("bump", &Probe::bump)
      .operation("add", &Probe::add)
      .operation("name_it", &Probe::name_it);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_test_dir("ef_core");
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    prefs_ = std::make_unique<PrefsStore>(dir_ / "prefs.txt", [](const std::string&) {});
    prefs_->load();
    RuntimeConfig cfg;
    cfg.assets_dir = dir_;
    // Registration goes through the config, so scene files can name "Probe" as a component type.
    cfg.extra_components = register_probe;
    cfg.make_sounds = false;
    runtime_ = std::make_unique<Runtime>(cfg, *prefs_);
    engine_ = &runtime_->engine();
    engine_->log().set_echo(false);
  }
  void TearDown() override {
    // The runtime was built on the preferences store, so it is released first. The folder goes
    // last, once neither is left to use it.
    runtime_.reset();
    engine_ = nullptr;
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read straight
    // afterwards. The parent folder must already exist.
    std::ofstream(dir_ / rel) << text;
  }
  // Writes the build table for the given scene files (names are their stems).
  void build_table(std::initializer_list<const char*> scenes) {
    // For {"s"} the result is {"scenes": [{"file": "scenes/s.json"}]}; the order of the list sets
    // the scene numbers.
    std::string s = "{\"scenes\": [";
    bool first = true;
    for (auto* f : scenes) {
      s += std::string(first ? "" : ",") + "{\"file\": \"scenes/" + f + ".json\"}";
      first = false;
    }
    write("build.json", s + "]}");
    std::string err;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(engine_->scenes().load_build_table(dir_ / "build.json", err)) << err;
  }
  void frames(int n) {
    // A fixed step makes time countable: 60 frames are one second at time scale 1.
    for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60.0f);
  }
  Engine& engine() { return *engine_; }

  std::filesystem::path dir_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Runtime> runtime_;
  Engine* engine_ = nullptr;
};

}  // namespace ef::test
