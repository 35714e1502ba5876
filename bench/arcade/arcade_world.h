#pragma once
// The arcade scene as the game runs it headless (through the runtime), for the benchmarks and
// the soak run.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

namespace ef {

class CastleDefense;
class rakip_kodu;

class ArcadeWorld {
 public:
  ArcadeWorld();
  ~ArcadeWorld();

  Engine& engine() { return engine_; }
  Runtime& runtime() { return runtime_; }
  // Loads the arcade scene and keeps its player standing and unhurt (the runs measure enemies).
  bool load(std::string& error);
  CastleDefense& arcade();
  std::vector<rakip_kodu*> living() const;
  void frames(int n);

 private:
  std::filesystem::path prefs_file_;
  PrefsStore prefs_;
  Runtime runtime_;
  Engine& engine_;
};

// Budget of wave `n` (from 1) when the first wave's is 1.
int32_t budget_of_wave(int n);

}  // namespace ef
