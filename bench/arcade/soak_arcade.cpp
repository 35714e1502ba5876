// Plays many arcade waves headless: each wave chases for a while and is then cleared through the
// enemies' own death routine, and every break visits the shop. Memory and objects are read at
// each break once the bodies are gone, so a larger wave does not read as growth. Fails on a log
// line, a wave that does not clear, or resident memory growing more than 10% from wave 10 to the
// last wave.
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
#include "platform/ui/button.h"
#include "weapons/aksiyon_kontrol.h"

namespace {

// Resident memory with freed blocks handed back, so it shows what is live, not the high mark.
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
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) {
    std::fprintf(stderr, "soak: %s\n", err.c_str());
    return 1;
  }
  ef::Engine& engine = world.engine();
  ef::CastleDefense& cd = world.arcade();
  const size_t log_start = engine.log().lines().size();
  long rss_at_10 = 0;
  for (int wave = 1; wave <= waves; ++wave) {
    cd.spawn_kontrol();
    // The wave arrives; the player throws what it holds at it.
    auto* hands = engine.find_component<ef::aksiyon_kontrol>();
    for (int t = 0; t < 3; ++t) {
      if (hands) hands->firlat();
      world.frames(30);
    }
    int frames = 0;
    while (cd.dusman_sayisi > 0 && frames < 6000) {
      auto alive = world.living();
      for (size_t i = 0; i < alive.size() && i < 8; ++i) alive[i]->yan();
      world.frames(1);
      ++frames;
    }
    if (cd.dusman_sayisi != 0) {
      std::fprintf(stderr, "soak: wave %d did not clear (%d left)\n", wave, cd.dusman_sayisi);
      return 1;
    }
    world.frames(60);  // corpses fall
    visit_shop(engine, cd);
    // What the next start clears anyway, cleared now, and the thrown weapons gathered up as a
    // player would pick them up: what is left is what every wave leaves behind.
    for (ef::GameObject* body : engine.find_all_with_tag("rakip")) engine.destroy(body);
    for (ef::GameObject* item : engine.find_all_with_tag("env_nesne"))
      if (item->name().rfind("thrown_", 0) == 0) engine.destroy(item);
    world.frames(1);
    const long rss = resident_kb();
    if (wave == 10) rss_at_10 = rss;
    if (wave % 10 == 0)
      std::printf("wave %3d  enemies %3d  kills %5d  coins %6d  objects %6zu  rss %ld kB\n", wave, cd.dusman_sayisi,
                  cd.oldurme, cd.coins, engine.object_count(), rss);
  }
  const long rss_end = resident_kb();
  int status = 0;
  const auto& lines = engine.log().lines();
  for (size_t i = log_start; i < lines.size(); ++i) {
    std::fprintf(stderr, "soak: log line: %s\n", lines[i].c_str());
    status = 1;
  }
  if (rss_at_10 > 0 && rss_end > rss_at_10 + rss_at_10 / 10) {
    std::fprintf(stderr, "soak: memory grew from %ld kB at wave 10 to %ld kB\n", rss_at_10, rss_end);
    status = 1;
  }
  std::printf("%s: %d waves, %d kills, rss %ld kB at wave 10, %ld kB at the end\n", status ? "FAILED" : "ok", waves,
              cd.oldurme, rss_at_10, rss_end);
  return status;
}
