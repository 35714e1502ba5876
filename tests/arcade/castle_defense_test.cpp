// The arcade controller on real physics: waves bought from the budget, the spawn-point rotation,
// kills and coins, the records, breaks, pause, and the rewind after a revive.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include "arcade/CastleDefense.h"
#include "game_components.h"
#include "level/prefs_keys.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/text.h"
#include "player/revive_codes.h"

namespace ef {
namespace {

// "e3", "Spawn2": appended, as a literal + a temporary string trips a false -Wrestrict in GCC 12.
std::string numbered(std::string base, int n) { return base += std::to_string(n); }

// An arena with `points` spawn points 10 m apart, five enemy types "E0".."E4" (each a root tagged
// "rakip" with a box collider) and the widgets the controller drives.
class Arcade : public ::testing::Test {
 protected:
  // The templates are written first, because the runtime is built with this directory as its
  // assets. The prefs store must also exist by then, since the runtime is handed a reference to
  // it.
  void SetUp() override {
    dir_ = test::fresh_test_dir("ef_arcade");
    std::filesystem::create_directories(dir_ / "templates");
    // The file stem, "e0" to "e4", is what arcade() puts in its TemplateRefs; the name inside,
    // "E0" to "E4", is what the tests read off a spawned enemy.
    for (int t = 0; t < 5; ++t)
      std::ofstream(dir_ / "templates" / (numbered("e", t) + ".json"))
          << R"({"name": "E)" << t << R"(", "tag": "rakip", "components": [{"type": "BoxCollider"}]})";
    prefs_ = std::make_unique<PrefsStore>(dir_ / "prefs.txt", [](const std::string&) {});
    prefs_->load();
    runtime_ = std::make_unique<Runtime>(
        RuntimeConfig{.assets_dir = dir_, .game_components = register_game_components, .make_sounds = false}, *prefs_);
    engine_ = &runtime_->engine();
    engine_->log().set_echo(false);
  }
  // The runtime goes before the prefs store it was built on, and the directory goes last, when
  // neither is left to use its files.
  void TearDown() override {
    runtime_.reset();
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }

  GameObject* make(const std::string& name, GameObject* parent = nullptr) { return engine_->create_object(name, parent); }
  // Parents the label to hud_, so it can be called only after arcade() has created the HUD object.
  Text* label(const std::string& name) { return engine_->add_component<Text>(*make(name, hud_), "Text"); }

  // Builds the whole scene and wires the controller before running one frame, so that frame
  // already sees every reference set. Costs share their index with rakipler: by default E0 and E1
  // cost 1, E2 costs 2, E3 costs 3 and E4 costs 5. The spawn points stand at x = 0, 10, 20 and so
  // on.
  CastleDefense& arcade(int points = 4, std::vector<int32_t> costs = {1, 1, 2, 3, 5}) {
    hud_ = make("HUD");
    GameObject* holder = make("Arcade");
    holder->set_tag("arcade");
    cd_ = engine_->add_component<CastleDefense>(*holder, "CastleDefense");
    for (int i = 0; i < points; ++i) {
      GameObject* p = make(numbered("Spawn", i));
      p->set_position({10.0f * static_cast<float>(i), 0, 0});
      cd_->spawnlar.push_back(p);
    }
    for (int t = 0; t < 5; ++t) cd_->rakipler.push_back(TemplateRef{numbered("e", t)});
    cd_->zorluklar = std::move(costs);
    player_ = make("Player");
    engine_->add_component<AudioSource>(*player_, "AudioSource");
    cd_->oyuncu = player_;
    cd_->attack_butonlari = make("Attack", hud_);
    make("Fire", cd_->attack_butonlari.get());
    make("Reload", cd_->attack_butonlari.get());
    cd_->mola_butonlari = make("Break", hud_);
    cd_->silah_menu = make("Shop", hud_);
    cd_->silah_menu->set_active(false);
    cd_->hasar_text = make("DamageText", hud_);
    cd_->yer_yok = make("NoRoom", hud_);
    cd_->para_yok = make("NoCoins", hud_);
    cd_->reklam_arayuz = make("Revive", hud_);
    // The order of these two children matters: the tests reach Watch as child(0) and Message as
    // child(1).
    make("Watch", cd_->reklam_arayuz.get());
    GameObject* msg = make("Message", cd_->reklam_arayuz.get());
    engine_->add_component<Text>(*msg, "Text");
    msg->set_active(false);
    cd_->reklam_info = make("ReviveInfo", hud_);
    cd_->reklam_info->set_active(false);
    // The break controls are listed here as well as in mola_butonlari. The pause test depends on
    // that overlap to show that a pause during a break leaves them visible.
    cd_->kapatilacak_ui = {make("Joystick", hud_), cd_->mola_butonlari};
    cd_->kill_sayisi_txt = label("Kills");
    cd_->wave_txt = label("Wave");
    cd_->coin_sayac = label("Coins");
    frames(1);
    return *cd_;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60.0f);
  }
  // Bodies count too: kill_arttir() lowers the counter but removes no object, so a cleared wave is
  // still found here until the next wave is spawned and a frame has run.
  std::vector<GameObject*> enemies() const { return engine_->find_all_with_tag("rakip"); }
  // Plays the kills of the whole wave.
  void clear_wave() {
    while (cd_->dusman_sayisi > 0) cd_->kill_arttir();
  }

  std::filesystem::path dir_;
  // Declared before runtime_, so that member destruction, which runs in reverse order, also ends
  // the runtime first.
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Runtime> runtime_;
  // The raw pointers from here on own nothing. They point into the runtime's scene and dangle once
  // TearDown() resets it.
  Engine* engine_ = nullptr;
  GameObject* hud_ = nullptr;
  GameObject* player_ = nullptr;
  CastleDefense* cd_ = nullptr;
};

// The pairs sit on both sides of each change of step: 9 gains 3 but 10 gains 4, and 49 gains 5 but
// 50 gains 7. From 100 the step falls back to 5, so 99 leads to 106 while 100 leads to 105.
TEST(ArcadeBudget, StepsChosenFromTheBudgetBeforeTheStep) {
  struct Case {
    int32_t before, after;
  } cases[] = {{1, 2},  {2, 3},   {3, 5},   {4, 6},   {5, 8},    {9, 12},   {10, 14},
               {19, 23}, {20, 25}, {49, 54}, {50, 57}, {99, 106}, {100, 105}, {230, 235}};
  for (const Case& c : cases) EXPECT_EQ(CastleDefense::next_budget(c.before), c.after) << "budget " << c.before;
}

// Each budget follows from the one before by next_budget(): 8 + 3 = 11, 11 + 4 = 15, 23 + 5 = 28.
// After the tenth wave the controller already holds the eleventh budget, 28 + 5 = 33.
TEST_F(Arcade, WavesFollowTheBudgetsAndEndPastThem) {
  CastleDefense& cd = arcade();
  const int32_t expected[] = {1, 2, 3, 5, 8, 11, 15, 19, 23, 28};
  for (int32_t budget : expected) {
    cd.spawn_kontrol();
    frames(1);
    EXPECT_EQ(cd.onceki_zorluk, budget);
    // The wave stops with the enemy that pushed the spent cost past the budget.
    EXPECT_GT(cd.gecerli_zorluk, budget);
    // This holds only after the frame above, when the bodies of the previous wave have left the
    // scene and the tag search finds the new wave alone.
    EXPECT_EQ(cd.dusman_sayisi, static_cast<int32_t>(enemies().size()));
    clear_wave();
  }
  EXPECT_EQ(cd.wave_no, 10);
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 10");
  EXPECT_EQ(cd.gereken_zorluk, 33);
}

// Fillers are E0 and E1, at cost 1 each. The first brings the spent cost to 1, which is not past
// the budget; the second brings it to 2 and ends the wave. The plays are repeated because either
// filler may be picked.
TEST_F(Arcade, FirstWaveOfBudgetOneIsTwoFillers) {
  CastleDefense& cd = arcade();
  for (int play = 0; play < 20; ++play) {
    // Spawning moves the budget on to the next wave's, so it is set back for each play.
    cd.gereken_zorluk = 1;
    cd.spawn_kontrol();
    frames(1);
    ASSERT_EQ(enemies().size(), 2u);
    for (GameObject* e : enemies()) EXPECT_TRUE(e->name() == "E0" || e->name() == "E1") << e->name();
    EXPECT_EQ(cd.gecerli_zorluk, 2);
    clear_wave();
  }
}

// The lowest regular type rises with the cost already spent: from 12 on it is E3, from 18 on E4. A
// pick that would reach the budget is replaced by E0 or E1, so those two may turn up at any point
// of the wave.
TEST_F(Arcade, PicksRespectTheLowestTypeAndFillersTakeTheLastPick) {
  // Costs tell the types apart: rebuilding the spent cost in spawn order checks every pick.
  CastleDefense& cd = arcade(3, {1, 2, 4, 7, 11});
  const std::map<std::string, int32_t> cost = {{"E0", 1}, {"E1", 2}, {"E2", 4}, {"E3", 7}, {"E4", 11}};
  for (int32_t budget : {20, 40, 75}) {
    cd.gereken_zorluk = budget;
    cd.spawn_kontrol();
    frames(1);
    // The running sum stands for what the controller had spent before each pick, which requires
    // enemies() to list the wave in spawn order.
    int32_t spent = 0;
    const auto wave = enemies();
    for (size_t i = 0; i < wave.size(); ++i) {
      const int32_t c = cost.at(wave[i]->name());
      const bool filler = wave[i]->name() == "E0" || wave[i]->name() == "E1";
      if (i + 1 == wave.size()) {
        EXPECT_TRUE(filler) << "the pick that fills the budget becomes a filler";
      } else if (filler && spent >= 12) {
        // Below type 3 only as a stand-in for a pick (cost 7 or 11) that would have filled it.
        EXPECT_GE(spent + 11, budget) << "spent " << spent;
      } else if (spent >= 18) {
        EXPECT_EQ(wave[i]->name(), "E4") << "spent " << spent;
      } else if (spent >= 12) {  // NOLINT
        EXPECT_TRUE(wave[i]->name() == "E3" || wave[i]->name() == "E4") << "spent " << spent;
      }
      // Only a filler may stand where a regular pick would have reached the budget.
      if (!filler) {
        // With budget 20 and 12 spent, E3 ends at 19 and may stand, whereas E4 would end at 23 and
        // has to give way to a filler.
        EXPECT_LT(spent + c, budget);
      }
      spent += c;
    }
    EXPECT_EQ(spent, cd.gecerli_zorluk);
    EXPECT_GT(spent, budget);
    // Without its last enemy the wave must be at or under the budget, which proves that it stopped
    // at the first one to go past.
    EXPECT_LE(spent - cost.at(wave.back()->name()), budget);
    clear_wave();
  }
}

// Free enemies never raise the spent cost above the budget, so the cap alone ends the spawning. No
// frame is needed, since spawn_kontrol() sets both numbers before it returns.
TEST_F(Arcade, WaveIsCappedAtNineHundredNinetyNine) {
  CastleDefense& cd = arcade(4, {0, 0, 0, 0, 0});
  cd.spawn_kontrol();
  EXPECT_EQ(cd.dusman_sayisi, 999);
  EXPECT_EQ(cd.wave_no, 1);
}

// Four points leave 0, 1 and 2 in use. The list of points runs on through both waves, so the check
// also proves that the rotation carries over: the enemy at index 4 stands at point 1, whichever
// wave it belongs to.
TEST_F(Arcade, SpawnPointsRotateAndTheLastIsNeverUsed) {
  CastleDefense& cd = arcade(4);
  cd.gereken_zorluk = 5;
  std::vector<int> points;
  for (int wave = 0; wave < 2; ++wave) {
    cd.spawn_kontrol();
    frames(1);
    for (GameObject* e : enemies()) {
      // Nearest spawn point (they stand 10 m apart; the spread keeps well inside that).
      points.push_back(static_cast<int>(std::lround(e->position().x / 10.0f)));
    }
    clear_wave();
  }
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], static_cast<int>(i % 3)) << "enemy " << i;
}

// With two points and the last one unused, the whole wave shares Spawn0. At cost 1 each, a budget
// of 30 is passed by the 31st enemy, enough to crowd the point.
TEST_F(Arcade, EnemiesSharingAPointStandApart) {
  CastleDefense& cd = arcade(2, {1, 1, 1, 1, 1});
  cd.gereken_zorluk = 30;
  cd.spawn_kontrol();
  frames(1);
  const auto wave = enemies();
  ASSERT_GT(wave.size(), 20u);
  for (size_t i = 0; i < wave.size(); ++i)
    for (size_t j = i + 1; j < wave.size(); ++j)
      EXPECT_GT(glm::distance(wave[i]->position(), wave[j]->position()), 0.5f) << i << " and " << j;
}

TEST_F(Arcade, NextWaveClearsTheCorpsesOfTheLastAndShowsTheAttackControls) {
  CastleDefense& cd = arcade();
  cd.gereken_zorluk = 5;
  cd.spawn_kontrol();
  frames(1);
  const auto wave = enemies();
  // A Ref tests false once its object is destroyed. The raw pointers in `wave` cannot tell and
  // must not be followed after the next spawn.
  std::vector<Ref<GameObject>> first(wave.begin(), wave.end());
  ASSERT_FALSE(first.empty());
  clear_wave();  // the bodies stay where they fell
  // The last kill has hidden the attack controls, so finding them active further down is the work
  // of the new wave.
  EXPECT_FALSE(cd.attack_butonlari->child(0)->active_self());
  cd.spawn_kontrol();
  frames(1);
  for (auto& e : first) EXPECT_FALSE(e) << "a corpse of the last wave is still in the scene";
  EXPECT_EQ(enemies().size(), static_cast<size_t>(cd.dusman_sayisi));
  EXPECT_TRUE(cd.attack_butonlari->child(0)->active_self());
  EXPECT_TRUE(cd.attack_butonlari->child(1)->active_self());
  EXPECT_FALSE(cd.mola_butonlari->active_self());
}

// A kill pays 20 coins on top of the 40 shown at the start: 80 after two kills, 100 after the
// third.
TEST_F(Arcade, LastKillOpensTheBreakAndKillsEarnCoins) {
  CastleDefense& cd = arcade();
  cd.spawn_kontrol();  // budget 1: two enemies
  EXPECT_EQ(cd.coin_sayac->text, "Coins: 40");
  cd.kill_arttir();
  EXPECT_FALSE(cd.enable_control_buttons);
  EXPECT_FALSE(cd.mola_butonlari->active_self());
  cd.kill_arttir();
  EXPECT_EQ(cd.coins, 80);
  EXPECT_EQ(cd.coin_sayac->text, "Coins: 80");
  EXPECT_EQ(cd.kill_sayisi_txt->text, "KILLS: 2");
  EXPECT_TRUE(cd.enable_control_buttons);
  EXPECT_TRUE(cd.mola_butonlari->active_self());
  for (GameObject* c : cd.attack_butonlari->children()) EXPECT_FALSE(c->active_self());
  // A kill past zero (the check after a revive) counts and pays but opens no second break.
  cd.mola_butonlari->set_active(false);
  // The counter goes from 0 to -1 here. The break was hidden by hand just before, so a second
  // opening would show.
  cd.kill_arttir();
  EXPECT_EQ(cd.coins, 100);
  EXPECT_EQ(cd.dusman_sayisi, -1);
  EXPECT_FALSE(cd.mola_butonlari->active_self());
}

// The stored records are 3 kills and wave 2. The first wave has two enemies and the second three,
// so after the first wave's kills neither record is beaten: 2 is below 3, and wave 2 only equals
// the stored one. Five kills and the third wave then beat them.
TEST_F(Arcade, RecordsAreWrittenOnlyWhenBeaten) {
  prefs_->set(keys::max_kill, 3);
  prefs_->set(keys::max_wave, 2);
  CastleDefense& cd = arcade();
  cd.spawn_kontrol();
  clear_wave();
  cd.spawn_kontrol();
  EXPECT_EQ(prefs_->get(keys::max_kill, 0), 3);
  EXPECT_EQ(prefs_->get(keys::max_wave, 0), 2);
  clear_wave();  // 2 + 3 kills
  EXPECT_EQ(prefs_->get(keys::max_kill, 0), 5);
  cd.spawn_kontrol();
  EXPECT_EQ(prefs_->get(keys::max_wave, 0), 3);
}

TEST_F(Arcade, PauseKeepsTheBreakControlsOnlyInABreak) {
  CastleDefense& cd = arcade();
  AudioSource* steps = player_->get_component<AudioSource>();
  cd.spawn_kontrol();
  // During a wave.
  cd.oyun_durdur();
  EXPECT_EQ(engine_->time_scale(), 0.0f);
  EXPECT_TRUE(steps->mute);
  EXPECT_FALSE(cd.mola_butonlari->active_self());
  EXPECT_FALSE(cd.attack_butonlari->active_self());
  EXPECT_FALSE(cd.hasar_text->active_self());
  cd.oyun_devam_ettir();
  EXPECT_EQ(engine_->time_scale(), 1.0f);
  EXPECT_FALSE(steps->mute);
  EXPECT_TRUE(cd.attack_butonlari->active_self());
  EXPECT_TRUE(cd.hasar_text->active_self());
  // Resume shows every listed element, whatever it showed before.
  EXPECT_TRUE(cd.mola_butonlari->active_self());
  // Resume has just shown the break controls in the middle of a wave. They are hidden again so
  // that the coming last kill has to open them itself.
  cd.mola_butonlari->set_active(false);
  // In a break, through the shop: the break controls stay although the list names them.
  clear_wave();
  // Shown by hand so that resuming has a notice to close along with the shop.
  cd.para_yok->set_active(true);
  cd.silah_al();
  EXPECT_TRUE(cd.silah_menu->active_self());
  EXPECT_TRUE(cd.mola_butonlari->active_self());
  EXPECT_FALSE(cd.kapatilacak_ui[0]->active_self());
  cd.oyun_devam_ettir();
  EXPECT_FALSE(cd.silah_menu->active_self());
  EXPECT_FALSE(cd.para_yok->active_self());
  EXPECT_FALSE(cd.yer_yok->active_self());
  EXPECT_TRUE(cd.kapatilacak_ui[0]->active_self());
}

// A revive takes the score back to the start of the wave but leaves the coins alone. Kills go from
// 12 to 14 and back to 12, the wave label from 5 to 4, and the next spawn shows wave 5 again with
// the same budget of 8.
TEST_F(Arcade, ReviveInWaveFiveReplaysIt) {
  CastleDefense& cd = arcade();
  for (int w = 0; w < 4; ++w) {
    cd.spawn_kontrol();
    clear_wave();
  }
  // Waves of budgets 1, 2, 3, 5 leave at least 12 kills; start wave 5 with exactly 12.
  cd.oldurme = 12;
  cd.spawn_kontrol();
  frames(1);
  ASSERT_EQ(cd.wave_txt->text, "WAVE: 5");
  ASSERT_EQ(cd.onceki_zorluk, 8);
  cd.kill_arttir();
  cd.kill_arttir();
  const int32_t coins = cd.coins;
  const auto wave = enemies();
  std::vector<Ref<GameObject>> alive(wave.begin(), wave.end());

  cd.respawn(revive_codes::revive);  // the player's code is not the arcade's
  EXPECT_EQ(cd.oldurme, 14);
  cd.respawn(revive_codes::arcade);
  frames(1);
  for (auto& e : alive) EXPECT_FALSE(e);
  EXPECT_EQ(cd.kill_sayisi_txt->text, "KILLS: 12");
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 4");
  EXPECT_EQ(cd.coins, coins);
  EXPECT_TRUE(cd.mola_butonlari->active_self());
  for (GameObject* c : cd.attack_butonlari->children()) EXPECT_FALSE(c->active_self()) << "attack controls in a break";
  EXPECT_TRUE(cd.reklam_info->active_self());
  EXPECT_TRUE(cd.reklam_arayuz->active_self()) << "a second revive is still offered";
  EXPECT_FALSE(cd.reklam_arayuz->child(1)->active_self());

  cd.spawn_kontrol();
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 5");
  EXPECT_EQ(cd.onceki_zorluk, 8);
  // This is the second revive that counts: the call with the player's code changed nothing, and
  // the first arcade one left the offer open.
  cd.respawn(revive_codes::arcade);
  EXPECT_FALSE(cd.reklam_arayuz->active_self()) << "two revives per play";
}

TEST_F(Arcade, AReviveUndoesOnlyAStartedWaveAndOnlyOnce) {
  CastleDefense& cd = arcade();
  // Killed before the first wave (a bomb of one's own): there is no wave to take back.
  cd.respawn(revive_codes::arcade);
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 0");
  // With no wave started there is nothing to restore, so the budget stays at its first value and
  // the wave number does not drop below zero.
  EXPECT_EQ(cd.gereken_zorluk, 1);
  cd.spawn_kontrol();
  clear_wave();
  cd.spawn_kontrol();  // wave 2, budget 2
  cd.kill_arttir();
  // The kill count saved as wave 2 began, which is 2, the first wave's enemies. It is copied now
  // so that the check does not depend on what the revives do to the field.
  const int32_t kills_at_start = cd.onceki_kill;
  cd.respawn(revive_codes::arcade);
  // Killed again in the break that followed: wave 2 is still the one to replay.
  cd.respawn(revive_codes::arcade);
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 1");
  EXPECT_EQ(cd.oldurme, kills_at_start);
  // Starting wave 2 had moved the budget on to 3. The first of the two revives puts it back to 2,
  // and the second must not step back again to 1.
  EXPECT_EQ(cd.gereken_zorluk, 2);
  // All three arcade revives are counted, although just one of them took a wave back.
  EXPECT_EQ(cd.izlenme, 3);
  cd.spawn_kontrol();
  EXPECT_EQ(cd.wave_txt->text, "WAVE: 2");
  EXPECT_EQ(cd.onceki_zorluk, 2);
}

// The first two failures show the message and keep the button for another try; the third takes the
// button away. Reaching the limit does so at once and replaces the message text.
TEST_F(Arcade, FailedAdvertsAndTheLimitTellTheReviveOffer) {
  CastleDefense& cd = arcade();
  GameObject* watch = cd.reklam_arayuz->child(0);
  GameObject* message = cd.reklam_arayuz->child(1);
  cd.reklam_yuklenemedi();
  cd.reklam_yuklenemedi();
  EXPECT_TRUE(message->active_self());
  EXPECT_TRUE(watch->active_self());
  cd.reklam_yuklenemedi();
  EXPECT_FALSE(watch->active_self());
  EXPECT_TRUE(message->active_self());

  // Both widgets are put back to their starting state, so what follows can only come from
  // max_reklam().
  watch->set_active(true);
  message->set_active(false);
  cd.max_reklam();
  EXPECT_FALSE(watch->active_self());
  EXPECT_TRUE(message->active_self());
  EXPECT_EQ(message->get_component<Text>()->text, "You can't watch more rewarded ads");
}

}  // namespace
}  // namespace ef
