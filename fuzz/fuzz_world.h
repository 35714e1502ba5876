#pragma once
// One engine for a fuzz target's whole run: the game's components registered, the shipped
// assets copied to a scratch folder the target may add files to, log lines not echoed.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

namespace ef::fuzz {

class World {
 public:
  static World& get() {
    static World w;
    return w;
  }
  Engine& engine() { return runtime_->engine(); }
  Runtime& runtime() { return *runtime_; }
  const std::filesystem::path& assets() const { return assets_; }

 private:
  World() {
    assets_ = std::filesystem::temp_directory_path() / ("ef_fuzz_assets_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets_);
    std::filesystem::copy(EF_ASSETS_DIR, assets_, std::filesystem::copy_options::recursive);
    prefs_ = std::make_unique<PrefsStore>(assets_ / "prefs.txt", nullptr);
    RuntimeConfig cfg;
    cfg.assets_dir = assets_;
    cfg.game_components = register_game_components;
    cfg.make_sounds = false;
    runtime_ = std::make_unique<Runtime>(cfg, *prefs_);
    engine().log().set_echo(false);
    std::string error;
    runtime_->load_build_table(error);
  }
  std::filesystem::path assets_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ef::fuzz
