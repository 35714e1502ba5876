// Missing and wrongly typed scene references of the player rig: one clear log line each, the
// component that needs it stays disabled, and nothing crashes when it is called by name.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_components.h"
#include "platform/console/console.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "support/test_runtime.h"

namespace ef {
namespace {

// Loads the player rig from a scene written in JSON, once for each row of a table, with one
// reference field emptied or pointed at something unsuitable. The scene must still load, the log
// must name the field once, and the component owning the field must be disabled while its
// neighbours stay enabled. The test reads the log first, then the component flags, then tries a
// console call into the broken component if the row has one, and last runs frames with the rig in
// that state.
struct WiringCase {
  const char* name;
  const char* component;
  const char* field;
  nlohmann::json value;  // null empties the reference
  const char* complaint;
  const char* call;  // what used to crash, called through the console; empty: only frames run
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the row type.
// Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const WiringCase& c, std::ostream* os) { *os << c.name; }

class Wiring : public ::testing::TestWithParam<WiringCase> {
 protected:
  Wiring()
      : test_("ef_wiring",
              RuntimeConfig{.assets_dir = EF_ASSETS_DIR, .game_components = register_game_components, .make_sounds = false}),
        engine_(&test_.engine()) {}

  // A level holding only the player rig, with one field of one of its components overridden.
  bool load(const WiringCase& c, std::string& err) {
    // A null value is written into the override as JSON null, so the field is present and emptied,
    // rather than left out and filled by the template. For a row with can_bari and a path, the
    // innermost part becomes an object with that field and path under the component's name.
    nlohmann::json scene = {{"name", "wiring"},
                            {"objects", {{{"template", "player_rig"},
                                          {"name", "Player"},
                                          {"overrides", {{"", {{c.component, {{c.field, c.value}}}}}}}}}}};
    SceneLoader loader(*engine_);
    SceneLoader::SceneResult result;
    if (!loader.load_scene_json(scene, "wiring.json", result, err)) return false;
    // The roots reach the engine only after a successful load. Until then the test could not find
    // the player by name.
    engine_->attach(result.roots, 1);
    return true;
  }

  test::TestRuntime test_;
  Engine* engine_;
};

TEST_P(Wiring, NamesTheFieldDisablesItsComponentAndTheRestPlays) {
  const WiringCase& c = GetParam();
  std::string err;
  ASSERT_TRUE(load(c, err)) << "a bad reference must not cost the scene: " << err;

  // For the missing health bar this gives "wiring.json: Player: karakter_kontrol.can_bari:
  // required reference is not set".
  std::string expected = std::string("wiring.json: Player: ") + c.component + "." + c.field + ": " + c.complaint;
  int matching = 0;
  // Lines are picked by component and field alone, so a second complaint about the same field in
  // other words would be counted too and fail the test.
  for (const auto& line : engine_->log().lines())
    if (line.find(c.component + std::string(".") + c.field) != std::string::npos) {
      // Searching backwards from position 0 can only match at the start, so this asks whether the
      // line begins with the expected text. More text may follow it.
      EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
      EXPECT_NE(line.find(std::string(c.component) + " stays disabled"), std::string::npos) << line;
      ++matching;
    }
  EXPECT_EQ(matching, 1) << "one line for the field";

  GameObject* player = engine_->find("Player");
  ASSERT_TRUE(player);
  Component* broken = player->get_component_by_type(c.component);
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->enabled());
  EXPECT_TRUE(broken->missing_references());
  // The broken component is skipped, and the rest of these three must not be disabled along with
  // it.
  for (const char* other : {"karakter_kontrol", "oyun_ici_kontrol", "head_bobbing"})
    if (std::string(other) != c.component) {
      EXPECT_TRUE(player->get_component_by_type(other)->enabled()) << other;
    }

  if (*c.call) {
    Console::Result r = test_.runtime().console().execute(c.call);
    EXPECT_FALSE(r.ok) << "a call by name into the broken component is refused";
    // A misspelt object or method could make the call fail as well, so the reason is checked and
    // not just the refusal.
    EXPECT_NE(r.output.find("lacks required references"), std::string::npos) << r.output;
  }
  // Half a second of frames gives the rest of the rig time to run into the disabled component.
  for (int i = 0; i < 30; ++i) engine_->frame(1.0f / 60.0f);
}

// Rows come in three kinds: a null reference, a path to an object that lacks the needed component,
// and a path that leads nowhere. For the second kind the complaint quotes only the last part of
// the path, so "Player/HUD/PauseMenu" is reported as 'PauseMenu'. A call belongs to the component
// its row breaks, since the test expects it to be refused.
const WiringCase kCases[] = {
    {"MissingDamageOverlay", "karakter_kontrol", "hasar_menu", nullptr, "required reference is not set",
     "call #Player karakter_kontrol.hasar_al 35"},
    {"MissingDeathMenu", "karakter_kontrol", "geberme_menu", nullptr, "required reference is not set",
     "call #Player karakter_kontrol.hasar_al 200"},
    {"MissingRevivePanel", "karakter_kontrol", "reklam_arayuz", nullptr, "required reference is not set",
     "call #Player karakter_kontrol.max_reklam"},
    {"MissingHealthBar", "karakter_kontrol", "can_bari", nullptr, "required reference is not set",
     "call #Player karakter_kontrol.hasar_al 35"},
    {"MissingPauseMenu", "oyun_ici_kontrol", "duraklama_menu", nullptr, "required reference is not set",
     "call #Player oyun_ici_kontrol.oyun_durdur"},
    {"MissingHitText", "oyun_ici_kontrol", "hit_text", nullptr, "required reference is not set",
     "call #Player oyun_ici_kontrol.hit CRITICAL"},
    {"MissingLevelCompleteMenu", "oyun_ici_kontrol", "oyun_bitti_menu", nullptr, "required reference is not set",
     "call #Player oyun_ici_kontrol.portal"},
    {"HealthBarWithoutImage", "karakter_kontrol", "can_bari", "Player/Camera", "object 'Camera' has no Image",
     "call #Player karakter_kontrol.hasar_al 35"},
    {"HitTextWithoutText", "oyun_ici_kontrol", "hit_text", "Player/HUD/PauseMenu", "object 'PauseMenu' has no Text",
     "call #Player oyun_ici_kontrol.hit LEG"},
    {"PauseAnimationWithoutAnimator", "oyun_ici_kontrol", "ayarlar_anim", "Player/HUD/HealthBar",
     "object 'HealthBar' has no Animator", "call #Player oyun_ici_kontrol.oyun_durdur"},
    {"DeathMenuPathNotFound", "karakter_kontrol", "geberme_menu", "HUD/NoSuchMenu", "no object at path 'HUD/NoSuchMenu'",
     "call #Player karakter_kontrol.hasar_al 200"},
    {"CameraOfTheBobMissing", "head_bobbing", "m_camera", nullptr, "required reference is not set",
     ""},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PlayerRig, Wiring, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WiringCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ef
