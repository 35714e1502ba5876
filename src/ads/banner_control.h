#pragma once
// Initialises the advertising SDK and keeps a full-width adaptive banner at the edge the scene
// chooses. A failed load is retried at once; after nine failures in a run no scene asks again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace ef {

// Run-wide banner counters.
struct BannerShared {
  int32_t hata_sayisi = 0;  // banner load failures in this run
  int32_t requests = 0;     // banners asked for in this run
};

class banner_control : public Component {
 public:
  static constexpr int32_t kMaxFailures = 8;  // more than this and no banner is asked for

  std::shared_ptr<Advert> banner_reklam;
  std::string banner_id;  // empty: the build setting
  std::string appId;      // empty: the build setting; nothing reads it
  std::string pozisyon = "bottom";  // "top" or "bottom"
  Ref<GameObject> bottom_ui;

  static void bind(TypeBuilder<banner_control>& b);
  void start() override;
  void on_destroy() override;

  int32_t hata_sayisi() const;
  int32_t requests() const;
  bool banner_loaded() const { return banner_reklam && banner_reklam->is_loaded(); }

 private:
  void Banner_iste();
  void fail();
  void loaded();
};

}  // namespace ef
