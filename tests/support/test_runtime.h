#pragma once
// The runtime as tests start it: its stored settings in a fresh folder of its own, its log kept
// off the terminal. Assets come from `config.assets_dir`, or the fresh folder when that is empty
// (for tests that write their own scenes and templates). The folder goes when the runtime has.
#include <filesystem>
#include <string>

#include "support/test_dir.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

namespace ef::test {

class TestRuntime {
 public:
  TestRuntime(const std::string& prefix, RuntimeConfig config)
      : dir_{fresh_test_dir(prefix)},
        prefs_(dir_.path / "prefs.txt", [](const std::string&) {}),
        runtime_(with_assets(std::move(config), dir_.path), prefs_) {
    runtime_.engine().log().set_echo(false);
  }
  TestRuntime(const TestRuntime&) = delete;
  TestRuntime& operator=(const TestRuntime&) = delete;

  Engine& engine() { return runtime_.engine(); }
  Runtime& runtime() { return runtime_; }
  PrefsStore& prefs() { return prefs_; }
  const std::filesystem::path& dir() const { return dir_.path; }

 private:
  static RuntimeConfig with_assets(RuntimeConfig c, const std::filesystem::path& dir) {
    if (c.assets_dir.empty()) c.assets_dir = dir;
    return c;
  }
  // First member, so it is removed last: the runtime and the store may still write on the way out.
  struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  };
  Folder dir_;
  PrefsStore prefs_;
  Runtime runtime_;
};

}  // namespace ef::test
