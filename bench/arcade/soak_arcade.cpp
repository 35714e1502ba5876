// Plays many arcade waves headless: each wave chases for a while and is then cleared through the
// enemies' own death routine, and every break visits the shop. Memory and objects are read at
// each break once the bodies are gone, so a larger wave does not read as growth. Fails on a log
// line, a wave that does not clear, or the heap in use or resident memory growing more than 10%
// from wave 10 to the last wave.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "arcade/CastleDefense.h"
#include "arcade_world.h"
#include "enemies/rakip_kodu.h"
#include "platform/core/engine.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/ui/button.h"
#include "weapons/aksiyon_kontrol.h"

namespace {

// A sanitizer's allocator keeps freed blocks in quarantine and gives no pages back, so resident
// memory there grows whatever the run holds; the leak check at exit judges that build instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTellsGrowth = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentTellsGrowth = false;
#else
constexpr bool kResidentTellsGrowth = true;
#endif
#else
constexpr bool kResidentTellsGrowth = true;
#endif

// Bytes of the heap in use: what the run keeps alive, whatever the allocator holds on to.
long heap_in_use_kb() { return static_cast<long>(::mallinfo2().uordblks / 1024); }

// Resident memory with freed blocks handed back. It still follows the largest wave so far (the
// allocator keeps pages that a few live blocks pin), so it is reported beside the heap in use.
long resident_kb() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The shop at a break, through its buttons: a knife, a grenade and the refill (which a full
// health refuses), then back to the fight.
void visit_shop(ef::Engine& engine, ef::CastleDefense& cd) {
  cd.silah_al();
  for (const char* item : {"BuyKnife", "BuyGrenade", "BuyHealth"})
    if (ef::GameObject* b = engine.find(std::string("ArcadeHUD/Shop/Items/") + item))
      if (auto* button = b->get_component<ef::Button>()) button->press();
  engine.frame(1.0f / 60.0f);
  if (ef::GameObject* close = engine.find("ArcadeHUD/Shop/Close"))
    if (auto* button = close->get_component<ef::Button>()) button->press();
}

}  // namespace

int main(int argc, char** argv) {
  const int waves = argc > 1 ? std::atoi(argv[1]) : 100;
  // A second argument holds every wave's budget there: with no growth left in the waves, any
  // growth in memory is the run's own.
  const int fixed_budget = argc > 2 ? std::atoi(argv[2]) : 0;
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) {
    std::fprintf(stderr, "soak: %s\n", err.c_str());
    return 1;
  }
  ef::Engine& engine = world.engine();
  ef::CastleDefense& cd = world.arcade();
  const size_t log_start = engine.log().lines().size();
  long rss_at_10 = 0, heap_at_10 = 0;
  for (int wave = 1; wave <= waves; ++wave) {
    if (fixed_budget > 0) cd.gereken_zorluk = fixed_budget;
    const auto start = std::chrono::steady_clock::now();
    cd.spawn_kontrol();
    const double start_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int size = cd.dusman_sayisi;
    // The most heap in use at any frame of the wave, from its start to the last kill.
    long peak = heap_in_use_kb();
    auto frame = [&] {
      world.frames(1);
      peak = std::max(peak, heap_in_use_kb());
    };
    // The wave arrives; the player throws what it holds at it.
    auto* hands = engine.find_component<ef::aksiyon_kontrol>();
    for (int t = 0; t < 3; ++t) {
      if (hands) hands->firlat();
      for (int i = 0; i < 30; ++i) frame();
    }
    int frames = 0;
    while (cd.dusman_sayisi > 0 && frames < 6000) {
      auto alive = world.living();
      for (size_t i = 0; i < alive.size() && i < 8; ++i) alive[i]->yan();
      frame();
      ++frames;
    }
    if (cd.dusman_sayisi != 0) {
      std::fprintf(stderr, "soak: wave %d did not clear (%d left)\n", wave, cd.dusman_sayisi);
      return 1;
    }
    // The corpses fall, and the break lasts as a player's would: long enough for what the wave
    // threw and burst (a grenade, its smoke) to despawn on its own.
    world.frames(300);
    visit_shop(engine, cd);
    const long heap_with_bodies = heap_in_use_kb();
    // What the next start clears anyway (the bodies, and the room kept for them), cleared now,
    // and the thrown weapons gathered up as a player would pick them up: what is left is what
    // every wave leaves behind.
    cd.clear_enemies();
    for (ef::GameObject* item : engine.find_all_with_tag("env_nesne"))
      if (item->name().rfind("thrown_", 0) == 0) engine.destroy(item);
    const auto clear = std::chrono::steady_clock::now();
    world.frames(1);
    const double clear_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clear).count();
    const long rss = resident_kb();
    const long heap = heap_in_use_kb();
    if (wave == 10) {
      rss_at_10 = rss;
      heap_at_10 = heap;
    }
    // size: enemies of the wave; start: the wave start (building every enemy); clear: the frame
    // that removes the fallen wave; peak: the most heap in use during the wave; bodies: what the
    // fallen wave held at the break, with the room kept for it, until the clear.
    if (wave % 10 == 0)
      std::printf("wave %3d  size %3d  start %5.1f ms  clear %5.1f ms  kills %5d  coins %6d  objects %6zu  components %6zu  agents %4zu  peak %5ld kB  bodies %5ld kB  heap %ld kB  rss %ld kB\n",
                  wave, size, start_ms, clear_ms, cd.oldurme, cd.coins, engine.object_count(),
                  engine.find_components<ef::Component>().size(),
                  world.runtime().navigation().crowd() ? world.runtime().navigation().crowd()->agent_count() : size_t{0},
                  peak, heap_with_bodies - heap, heap, rss);
  }
  // Leaves without freeing the run's world, so a heap profiler's "leaked" is what the run held at
  // the last break (heaptrack: compare a 10-wave run with a 100-wave one).
  if (std::getenv("EF_SOAK_EXIT_AT_END")) {
    // exit, not _exit: the profiler's own exit handlers still record the last frees.
    std::exit(0);
  }
  const long rss_end = resident_kb();
  const long heap_end = heap_in_use_kb();
  int status = 0;
  const auto& lines = engine.log().lines();
  for (size_t i = log_start; i < lines.size(); ++i) {
    std::fprintf(stderr, "soak: log line: %s\n", lines[i].c_str());
    status = 1;
  }
  if (heap_at_10 > 0 && heap_end > heap_at_10 + heap_at_10 / 10) {
    std::fprintf(stderr, "soak: the heap in use grew from %ld kB at wave 10 to %ld kB\n", heap_at_10, heap_end);
    status = 1;
  }
  if (!kResidentTellsGrowth) std::fprintf(stderr, "soak: resident memory not judged in a sanitizer build\n");
  if (kResidentTellsGrowth && rss_at_10 > 0 && rss_end > rss_at_10 + rss_at_10 / 10) {
    std::fprintf(stderr, "soak: resident memory grew from %ld kB at wave 10 to %ld kB\n", rss_at_10, rss_end);
    status = 1;
  }
  std::printf("%s: %d waves, %d kills; heap in use %ld kB at wave 10, %ld kB at the end; rss %ld kB, %ld kB\n",
              status ? "FAILED" : "ok", waves, cd.oldurme, heap_at_10, heap_end, rss_at_10, rss_end);
  return status;
}
