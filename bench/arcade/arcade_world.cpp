/*
 * Runs the real game runtime on a throwaway prefs file, loads scene 20 and advances it in fixed
 * steps of 1/60 s, so callers control simulated time by frame count.
 */
#include "arcade_world.h"

#include <unistd.h>

#include "arcade/CastleDefense.h"
#include "enemies/rakip_kodu.h"
#include "game_components.h"
#include "player/karakter_kontrol.h"

namespace ef {

// Each member is built from the one before it, so their declaration order matters; the process id
// keeps parallel runs on separate prefs files.
ArcadeWorld::ArcadeWorld()
    : prefs_file_(std::filesystem::temp_directory_path() / ("ef_arcade_run_" + std::to_string(::getpid()))),
      prefs_(prefs_file_, [](const std::string&) {}),
      runtime_(RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = register_game_components}, prefs_),
      engine_(runtime_.engine()) {
  engine_.log().set_echo(false);
}

ArcadeWorld::~ArcadeWorld() {
  std::filesystem::remove(prefs_file_);
  std::filesystem::remove(prefs_.backup_file());
}

bool ArcadeWorld::load(std::string& error) {
  if (!runtime_.load_build_table(error)) return false;
  if (!engine_.scenes().load_now(20, error)) return false;
  frames(1);
  if (!engine_.find_component<CastleDefense>()) {
    error = "the arcade scene has no CastleDefense";
    return false;
  }
  // Strikes of 150 or less pass over a protected player; nothing here ends the protection.
  if (auto* player = engine_.find_component<karakter_kontrol>()) player->respawn_protection = true;
  return true;
}

// Call only after load() has returned true: the lookup result is dereferenced unchecked.
CastleDefense& ArcadeWorld::arcade() { return *engine_.find_component<CastleDefense>(); }

// The pointers are borrowed from the engine, so take a new list after frames that may destroy
// enemies.
std::vector<rakip_kodu*> ArcadeWorld::living() const {
  std::vector<rakip_kodu*> out;
  for (rakip_kodu* e : engine_.find_components<rakip_kodu>())
    if (!e->geberdi && !e->object().destroy_pending()) out.push_back(e);
  return out;
}

void ArcadeWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
}

int32_t budget_of_wave(int n) {
  int32_t b = 1;
  // Runs n - 1 times: wave 1 (or any n below it) gives 1, wave 3 applies next_budget twice.
  for (int i = 1; i < n; ++i) b = CastleDefense::next_budget(b);
  return b;
}

}  // namespace ef
