// The simulated ad network: outcomes by mode, events only at frame boundaries, the house
// adverts' close and reward rules, and destroy.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/ad_settings_file.h"
#include "platform/ads/house_advert.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_dir.h"

namespace ef {
namespace {


// Runs the ad network inside a real Runtime on a temporary folder. Tests pick a mode with net(),
// move time on with seconds() and read what reached the advert's subscribers through record().
// Time passes only when a test asks for frames, so every delay is exact and nothing really waits.
class AdNetworkTest : public ::testing::Test {
 protected:
  // prefs_ is built from dir_, so dir_ must stay declared before it.
  AdNetworkTest() : dir_(test::fresh_test_dir("ef_ads")), prefs_(dir_ / "prefs.txt", [](const std::string&) {}) {
    // The temporary stream closes at the end of this statement, so the unit ids are on disk before
    // start() builds the runtime that needs them.
    std::ofstream(dir_ / "ads.json") << R"({"app_id": "app", "banner": "unit-banner", "interstitial": "unit-inter",
                                          "rewarded": "unit-reward"})";
    start(AdNetworkMode::Fill, 1);
  }
  ~AdNetworkTest() override {
    // The runtime was given prefs_ and the folder, so it goes before either of them.
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The runtime's own network, in this mode and with this seed.
  SimulatedAdNetwork& net(AdNetworkMode mode, uint64_t seed = 1) {
    // Each call replaces the whole runtime. A network reference from an earlier call is dead
    // afterwards, so fetch it once per runtime and keep no adverts across calls.
    start(mode, seed);
    return runtime_->ads();
  }
  void start(AdNetworkMode mode, uint64_t seed) {
    // The old runtime is destroyed before the new one is built, so two never share prefs_.
    runtime_.reset();
    runtime_ = std::make_unique<Runtime>(
        RuntimeConfig{.assets_dir = dir_, .seed = seed, .make_sounds = false, .ad_mode = ad_network_mode_name(mode)}, prefs_);
    runtime_->engine().log().set_echo(false);
  }
  Engine& engine() { return runtime_->engine(); }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames, and 0.02 s is 1.2 frames and
    // gives 1.
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) engine().frame(1.0f / 60.0f);
  }
  // Records every event of an advert as a letter: L loaded, F failed, O opened, C closed, R reward.
  std::shared_ptr<std::string> record(Advert& ad) {
    // The subscribers share ownership of the string, so it can still be read after the test lets
    // go of the advert.
    auto log = std::make_shared<std::string>();
    ad.loaded.subscribe([log] { *log += 'L'; });
    ad.failed_to_load.subscribe([log](const AdError& e) { *log += 'F'; });
    ad.opened.subscribe([log] { *log += 'O'; });
    ad.closed.subscribe([log] { *log += 'C'; });
    ad.user_earned_reward.subscribe([log](const AdReward&) { *log += 'R'; });
    return log;
  }
  GameObject* root(const std::string& name) {
    for (auto* r : engine().roots())
      if (r->name() == name && !r->destroy_pending() && r->active_self()) return r;
    return nullptr;
  }
  void press_close(const std::string& view) {
    GameObject* r = root(view);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(r, nullptr);
    r->find_child("Close")->get_component<Button>()->press();
  }

  std::filesystem::path dir_;
  PrefsStore prefs_;
  std::unique_ptr<Runtime> runtime_;
};

// One mode and its expected outcome. code is compared only when the load fails, so the rows that
// load just carry 0.
struct ModeCase {
  AdNetworkMode mode;
  double ready_after;  // seconds until the outcome is known
  bool loads;
  int code;
};

class AdNetworkModes : public AdNetworkTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdNetworkModes, LoadOutcomeArrivesAtAFrameBoundaryAfterItsDelay) {
  const ModeCase c = GetParam();
  auto ad = net(c.mode).create_interstitial("unit-inter");
  // Starts at a value that no row expects, so a missing failure event can't pass for a real code.
  int code = -1;
  ad->failed_to_load.subscribe([&code](const AdError& e) { code = e.code; });
  auto log = record(*ad);
  ad->load(AdRequest{});
  EXPECT_EQ(*log, "") << "nothing is delivered from inside load()";
  // Fill is checked at 0.4 s and again at 0.6 s, Slow at 4.9 s and 5.1 s. Offline has no delay, so
  // there is no earlier moment to check.
  if (c.ready_after > 0.1) {
    seconds(c.ready_after - 0.1);
    EXPECT_EQ(*log, "") << "not before its delay";
  }
  seconds(0.2);
  EXPECT_EQ(*log, c.loads ? "L" : "F");
  EXPECT_EQ(ad->is_loaded(), c.loads);
  if (!c.loads) {
    EXPECT_EQ(code, c.code);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AdNetworkModes,
                         ::testing::Values(ModeCase{AdNetworkMode::Fill, 0.5, true, 0},
                                           ModeCase{AdNetworkMode::NoFill, 0.5, false, AdError::NoFill},
                                           ModeCase{AdNetworkMode::Slow, 5.0, true, 0},
                                           ModeCase{AdNetworkMode::Offline, 0.0, false, AdError::NetworkError}),
                         [](const auto& info) { return std::string(ad_network_mode_name(info.param.mode)); });

TEST_F(AdNetworkTest, FlakyFailsAboutThirtyPercentAndRepeatsForTheSameSeed) {
  auto outcomes = [this](uint64_t seed) {
    SimulatedAdNetwork& n = net(AdNetworkMode::Flaky, seed);
    // Keeps the adverts alive until their outcomes are read. They are freed when the lambda
    // returns, before the next call replaces the runtime.
    std::vector<std::shared_ptr<Advert>> ads;
    std::string out;
    for (int i = 0; i < 200; ++i) {
      ads.push_back(n.create_rewarded("unit-reward"));
      ads.back()->load(AdRequest{});
    }
    seconds(0.6);
    for (auto& a : ads) out += a->is_loaded() ? '1' : '0';
    return out;
  };
  const std::string a = outcomes(7), b = outcomes(7), c = outcomes(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto fails = std::count(a.begin(), a.end(), '0');
  // 30 percent of 200 is 60 failures. The bounds accept 41 to 79, about three standard deviations
  // either way, and a fixed seed keeps the result the same on every run.
  EXPECT_GT(fails, 40);
  EXPECT_LT(fails, 80);
}

TEST_F(AdNetworkTest, UnknownUnitIdFailsAsAnInvalidRequest) {
  // Fill mode would load a known unit, so the failure can only come from the id. It also arrives
  // within 0.1 s, before the 0.5 s a fill takes.
  auto ad = net(AdNetworkMode::Fill).create_interstitial("not-ours");
  int code = -1;
  ad->failed_to_load.subscribe([&code](const AdError& e) { code = e.code; });
  ad->load(AdRequest{});
  seconds(0.1);
  EXPECT_EQ(code, AdError::InvalidRequest);
}

TEST_F(AdNetworkTest, InterstitialClosesOnlyAfterTwoSeconds) {
  auto ad = net(AdNetworkMode::Fill).create_interstitial("unit-inter");
  auto log = record(*ad);
  ad->load(AdRequest{});
  seconds(0.6);
  ad->show();
  EXPECT_FALSE(ad->is_loaded()) << "a shown advert is used up";
  ASSERT_NE(root("AdvertInterstitial"), nullptr);
  seconds(1.0);
  // Pressed one second in, so it must be ignored. The second press comes at 1.0 + 0.1 + 1.0 = 2.1
  // s and closes the advert.
  press_close("AdvertInterstitial");
  seconds(0.1);
  EXPECT_EQ(*log, "LO") << "closing before two seconds does nothing";
  EXPECT_NE(root("AdvertInterstitial"), nullptr);
  seconds(1.0);
  press_close("AdvertInterstitial");
  // Events wait for a frame boundary, so some frames must run before the log is read.
  seconds(0.1);
  EXPECT_EQ(*log, "LOC");
  EXPECT_EQ(root("AdvertInterstitial"), nullptr);
}

TEST_F(AdNetworkTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
  SimulatedAdNetwork& n = net(AdNetworkMode::Fill);
  auto skipped = n.create_rewarded("unit-reward");
  auto log1 = record(*skipped);
  skipped->load(AdRequest{});
  seconds(0.6);
  skipped->show();
  seconds(4.5);
  press_close("AdvertRewarded");
  // 4.5 s watched plus this second would pass the five-second mark, so a countdown that outlived
  // the close would show up as an R. Closing also frees the screen for the next advert.
  seconds(1.0);
  EXPECT_EQ(*log1, "LOC") << "skipped early: no reward";

  auto watched = n.create_rewarded("unit-reward");
  auto log2 = record(*watched);
  watched->load(AdRequest{});
  seconds(0.6);
  watched->show();
  watched.reset();  // the network keeps an advert on show alive
  seconds(5.1);
  // The reward arrives when the countdown ends, while the advert is still open; closing comes
  // after it as a separate event.
  EXPECT_EQ(*log2, "LOR");
  auto* count = root("AdvertRewarded")->find_child("Countdown")->get_component<Text>();
  EXPECT_EQ(count->text, "Reward earned");
  press_close("AdvertRewarded");
  seconds(0.1);
  EXPECT_EQ(*log2, "LORC");
}

TEST_F(AdNetworkTest, OneFullScreenAdvertAtATime) {
  SimulatedAdNetwork& n = net(AdNetworkMode::Fill);
  auto a = n.create_interstitial("unit-inter");
  auto b = n.create_rewarded("unit-reward");
  a->load(AdRequest{});
  b->load(AdRequest{});
  seconds(0.6);
  a->show();
  b->show();
  EXPECT_TRUE(b->is_loaded()) << "the second show is refused and the advert kept";
  EXPECT_EQ(root("AdvertRewarded"), nullptr);
}

TEST_F(AdNetworkTest, DestroyRemovesTheBannerAndSilencesItsEvents) {
  SimulatedAdNetwork& n = net(AdNetworkMode::Fill);
  AdSize size = n.adaptive_banner_size();
  EXPECT_EQ(size.width, 1280);
  // On the 1280 by 720 screen the height must lie between 100 and 15 percent of 720, which is 108.
  EXPECT_GE(size.height, 50 * 2);
  EXPECT_LE(size.height, static_cast<int>(0.15 * 720));
  auto banner = n.create_banner("unit-banner", size, AdPosition::Bottom);
  auto log = record(*banner);
  banner->load(AdRequest{});
  seconds(0.6);
  EXPECT_EQ(*log, "L");
  // A banner appears once it has loaded, without a call to show().
  ASSERT_NE(root("AdvertBanner"), nullptr);
  banner->destroy();
  seconds(0.1);
  EXPECT_EQ(root("AdvertBanner"), nullptr);

  auto pending = n.create_banner("unit-banner", size, AdPosition::Top);
  auto log2 = record(*pending);
  pending->load(AdRequest{});
  // Destroyed while its load is still pending. One second is well past the 0.5 s delay, and
  // neither L nor F may arrive.
  pending->destroy();
  seconds(1.0);
  EXPECT_EQ(*log2, "");
}

TEST_F(AdNetworkTest, ModeChangesApplyToLaterLoads) {
  SimulatedAdNetwork& n = net(AdNetworkMode::Offline);
  auto a = n.create_interstitial("unit-inter");
  a->load(AdRequest{});
  // The first load has not been delivered yet when the mode changes, and it must still fail: the
  // mode that counts is the one in force at load().
  n.set_mode(AdNetworkMode::Fill);
  auto b = n.create_interstitial("unit-inter");
  b->load(AdRequest{});
  seconds(0.6);
  EXPECT_FALSE(a->is_loaded());
  EXPECT_TRUE(b->is_loaded());
}

TEST_F(AdNetworkTest, InitialiseCompletesAtTheNextFrame) {
  bool done = false;
  net(AdNetworkMode::Offline).initialize([&done] { done = true; });
  EXPECT_FALSE(done);
  // 0.02 s is a single frame, which is enough even offline.
  seconds(0.02);
  EXPECT_TRUE(done);
}

TEST_F(AdNetworkTest, SettingsFileNeedsEveryId) {
  AdSettings s;
  std::string err;
  std::ofstream(dir_ / "ads.json") << R"({"app_id": "a", "banner": "b", "interstitial": "i"})";
  EXPECT_FALSE(load_ad_settings(dir_ / "ads.json", s, err));
  EXPECT_NE(err.find("rewarded"), std::string::npos) << err;
  // Opening the same path again empties the file, so only the complete settings are read the
  // second time.
  std::ofstream(dir_ / "ads.json") << R"({"app_id": "a", "banner": "b", "interstitial": "i", "rewarded": "r"})";
  ASSERT_TRUE(load_ad_settings(dir_ / "ads.json", s, err)) << err;
  EXPECT_EQ(s.rewarded_unit, "r");
}

}  // namespace
}  // namespace ef
