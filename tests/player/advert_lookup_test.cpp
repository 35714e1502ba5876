// An advert asked for where no advert controller exists: nothing happens, and the log says so
// once a run, not at every death or win.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/test_runtime.h"

#include "game_components.h"
#include "level/oyun_ici_kontrol.h"

namespace ef {
namespace {

TEST(AdvertLookup, MissingControllerIsToldOnceAndTheCallDoesNothing) {
  test::TestRuntime rt("ef_advert_lookup", RuntimeConfig{.game_components = register_game_components, .make_sounds = false});
  Engine& engine = rt.engine();
  GameObject* player = engine.create_object("Player");
  auto* level = engine.add_component<oyun_ici_kontrol>(*player, "oyun_ici_kontrol");
  level->takas_reklami_al();
  level->takas_reklami_al();
  const auto& lines = engine.log().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no object tagged reklam_objesi") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace ef
