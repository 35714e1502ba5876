/*
 * Loads, shows and replaces the interstitial and rewarded adverts, and passes the outcome of a
 * rewarded request to the arcade or the player. The adverts and counters live in AdvertShared in
 * the run state, so every controller works on the same pair. start() settles which controller
 * survives and sends the first loads; after that each show drops its advert and may request the
 * next. Load handlers change the counters, which in turn decide whether start() and the rewarded
 * path may load again.
 */
#include "ads/reklam_kontrol.h"

#include "arcade/CastleDefense.h"
#include "level/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "player/karakter_kontrol.h"
#include "player/revive_codes.h"

namespace ef {

namespace {

// The load handlers touch only run-wide state and stored settings, so they keep working after
// the controller that subscribed them is gone (a duplicate is destroyed at set-up).
void hata_say(Engine& engine) {
  engine.run_state().get<AdvertShared>().fails += 1;
  engine.prefs().set(keys::yuklenemedi, 1);
}

void hata_say2(Engine& engine) { engine.run_state().get<AdvertShared>().fails2 += 1; }

// Runs when either advert loads, so one success clears both counts: fails 5 and fails2 2 both
// become 0, and the stored flag is cleared too.
void sifirla(Engine& engine) {
  AdvertShared& s = engine.run_state().get<AdvertShared>();
  s.fails = 0;
  s.fails2 = 0;
  engine.prefs().set(keys::yuklenemedi, 0);
}

}  // namespace

void reklam_kontrol::bind(TypeBuilder<reklam_kontrol>& b) {
  b.tuned("ara_reklam_id", &reklam_kontrol::ara_reklam_id)
      .tuned("takas_reklami_id", &reklam_kontrol::takas_reklami_id)
      .property("fails", &reklam_kontrol::fails)
      .property("fails2", &reklam_kontrol::fails2)
      .property("rewarded_show", &reklam_kontrol::rewarded_show)
      .property("interstitial_ready", &reklam_kontrol::interstitial_ready)
      .property("rewarded_ready", &reklam_kontrol::rewarded_ready)
      .property("survives", &reklam_kontrol::survives)
      .property("controllers_alive", &reklam_kontrol::controllers_alive)
      .operation("reklam_goster", &reklam_kontrol::reklam_goster)
      .operation("reklam_takas_et", &reklam_kontrol::reklam_takas_et);
}

AdvertShared& reklam_kontrol::shared() const { return engine().run_state().get<AdvertShared>(); }

bool reklam_kontrol::interstitial_ready() const { return shared().ara_reklam && shared().ara_reklam->is_loaded(); }
bool reklam_kontrol::rewarded_ready() const { return shared().takas_reklami && shared().takas_reklami->is_loaded(); }
bool reklam_kontrol::survives() const { return object().persistent(); }
// Leaves out a duplicate that start() has already marked for destruction.
int32_t reklam_kontrol::controllers_alive() const {
  int32_t n = 0;
  for (auto* c : engine().find_components<reklam_kontrol>())
    if (!c->object().destroy_pending()) ++n;
  return n;
}

void reklam_kontrol::start() {
  AdvertShared& s = shared();
  if (AdNetwork* net = engine().find_service<AdNetwork>()) {
    if (ara_reklam_id.empty()) ara_reklam_id = net->settings().interstitial_unit;
    if (takas_reklami_id.empty()) takas_reklami_id = net->settings().rewarded_unit;
  }
  // The first controller of the run claims the place and outlives scene loads; a later one finds
  // it taken and removes its own object.
  if (!s.reklam_obje) {
    s.reklam_obje = this;
    engine().dont_destroy_on_load(&object());
  } else if (s.reklam_obje.get() != this) {
    engine().destroy(&object());
  }
  // A duplicate gets here too, so its scene still sends fresh loads into the shared state. The two
  // limits differ by one: 6 interstitial failures stop the load, while 6 rewarded failures still
  // allow it and 7 do not.
  if (s.fails < kMaxInterstitialFails) ara_reklam_ayarla();
  if (s.fails2 <= kMaxRewardedFails && s.rewarded_show < kMaxRewardedShows) takas_reklami_ayarla();
}

void reklam_kontrol::ara_reklam_ayarla() {
  AdNetwork* net = engine().find_service<AdNetwork>();
  if (!net) return;
  AdvertShared& s = shared();
  s.ara_reklam = net->create_interstitial(ara_reklam_id);
  s.ara_reklam->load(AdRequest{});
  // Captures the engine and not this, because the advert is shared and can outlive the controller
  // that asked for it.
  Engine* e = &engine();
  s.ara_reklam->failed_to_load.subscribe([e](const AdError&) { hata_say(*e); });
  s.ara_reklam->loaded.subscribe([e] { sifirla(*e); });
}

void reklam_kontrol::takas_reklami_ayarla() {
  AdNetwork* net = engine().find_service<AdNetwork>();
  if (!net) return;
  AdvertShared& s = shared();
  s.takas_reklami = net->create_rewarded(takas_reklami_id);
  s.takas_reklami->load(AdRequest{});
  Engine* e = &engine();
  s.takas_reklami->failed_to_load.subscribe([e](const AdError&) { hata_say2(*e); });
  s.takas_reklami->loaded.subscribe([e] { sifirla(*e); });
}

// An advert that has not finished loading is dropped as well and replaced by a new request. The
// failure limit is not consulted here; it only applies in start().
void reklam_kontrol::reklam_goster() {
  AdvertShared& s = shared();
  if (s.ara_reklam) {
    if (s.ara_reklam->is_loaded()) s.ara_reklam->show();
    // The controller that survived keeps its place: clearing it here would let one more
    // controller survive every scene load after each interstitial, for the rest of the run.
    s.ara_reklam = nullptr;
  }
  ara_reklam_ayarla();
}

void reklam_kontrol::reklam_takas_et() {
  AdvertShared& s = shared();
  // The receivers are looked up before anything is shown, because both the reward and the failure
  // path read oyuncu and arcade.
  GameObject* player = engine().find_with_tag("Player");
  oyuncu = player ? player->get_component<karakter_kontrol>() : nullptr;
  if (engine().scenes().active_index() == scenes::arcade) {
    GameObject* holder = engine().find_with_tag("arcade");
    arcade = holder ? holder->get_component<CastleDefense>() : nullptr;
  }
  if (s.takas_reklami && s.takas_reklami->is_loaded()) {
    s.takas_reklami->show();
    s.rewarded_show += 1;
    Ref<reklam_kontrol> self(this);
    s.takas_reklami->user_earned_reward.subscribe([self](const AdReward&) {
      if (reklam_kontrol* c = self.get()) c->odullendir();
    });
    // The shown advert gives up its slot before the next is requested. The tenth show raises
    // rewarded_show to 10 and requests nothing, so the slot stays empty and the next call ends in
    // hata_ver().
    s.takas_reklami = nullptr;
    if (s.rewarded_show < kMaxRewardedShows) takas_reklami_ayarla();
    return;
  }
  engine().log().write(s.takas_reklami ? "Ad Couldn't be loaded" : "Error: Ad object is null");
  hata_ver();
}

// Tries to have an advert ready for the next request, then reports to one receiver: the arcade if
// there is one, else the player. max_reklam() goes first once the show limit is reached, so its
// text is set before the failure is counted.
void reklam_kontrol::hata_ver() {
  AdvertShared& s = shared();
  if (s.fails2 <= kMaxRewardedFails && s.rewarded_show < kMaxRewardedShows) takas_reklami_ayarla();
  if (CastleDefense* a = arcade.get()) {
    if (s.rewarded_show >= kMaxRewardedShows) a->max_reklam();
    a->reklam_yuklenemedi();
  } else if (karakter_kontrol* p = oyuncu.get()) {
    if (s.rewarded_show >= kMaxRewardedShows) p->max_reklam();
    p->reklam_yuklenemedi();
  }
}

// With an arcade, the player is revived first and the wave is rolled back after; without one, the
// player alone gets the reward code.
void reklam_kontrol::odullendir() {
  if (CastleDefense* a = arcade.get()) {
    if (karakter_kontrol* p = oyuncu.get()) p->respawn(revive_codes::revive);
    a->respawn(revive_codes::arcade);
  } else if (karakter_kontrol* p = oyuncu.get()) {
    p->reklam_odul(revive_codes::reward);
  }
}

}  // namespace ef
