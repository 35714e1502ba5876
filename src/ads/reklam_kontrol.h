#pragma once
// Keeps one interstitial and one rewarded advert loaded for the whole run, shows them when the
// level controller or the player asks, counts load failures and rewarded shows, and pays the
// reward to the player (story) or to the player and the arcade (arcade scene).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class CastleDefense;
class karakter_kontrol;
class reklam_kontrol;

// One per run (kept in the engine's run state): the adverts, the surviving controller and the
// counters. Nothing of it is stored.
struct AdvertShared {
  std::shared_ptr<Advert> ara_reklam;
  std::shared_ptr<Advert> takas_reklami;
  Ref<reklam_kontrol> reklam_obje;
  int32_t fails = 0;
  int32_t fails2 = 0;
  int32_t rewarded_show = 0;
};

class reklam_kontrol : public Component {
 public:
  static constexpr int32_t kMaxInterstitialFails = 6;  // fewer failures than this still load at set-up
  static constexpr int32_t kMaxRewardedFails = 6;      // at most this many and a rewarded load still goes out
  static constexpr int32_t kMaxRewardedShows = 10;

  std::string ara_reklam_id;     // empty: the build setting
  std::string takas_reklami_id;  // empty: the build setting
  Ref<karakter_kontrol> oyuncu;  // found at each rewarded request
  Ref<CastleDefense> arcade;     // found at a rewarded request in the arcade scene

  static void bind(TypeBuilder<reklam_kontrol>& b);
  void start() override;

  void reklam_goster();
  void reklam_takas_et();

  // Observable for scripts and tests.
  int32_t fails() const { return shared().fails; }
  int32_t fails2() const { return shared().fails2; }
  int32_t rewarded_show() const { return shared().rewarded_show; }
  bool interstitial_ready() const;
  bool rewarded_ready() const;
  bool survives() const;
  int32_t controllers_alive() const;

 private:
  AdvertShared& shared() const;
  void ara_reklam_ayarla();
  void takas_reklami_ayarla();
  void hata_ver();
  void odullendir();
};

}  // namespace ef
