/*
 * Requests a banner, asks again when its load fails and removes it with the component. start()
 * fills empty ids from the network's settings, then Banner_iste() creates and loads the banner,
 * and fail() leads back into it. The failure count sits in run state, so it carries over from
 * scene to scene and a successful load does not lower it.
 */
#include "ads/banner_control.h"

#include "platform/core/engine.h"

namespace ef {

void banner_control::bind(TypeBuilder<banner_control>& b) {
  b.tuned("banner_id", &banner_control::banner_id)
      .tuned("appId", &banner_control::appId)
      .tuned("pozisyon", &banner_control::pozisyon)
      .wired("bottom_ui", &banner_control::bottom_ui, Need::Optional)
      .property("hata_sayisi", &banner_control::hata_sayisi)
      .property("requests", &banner_control::requests)
      .property("banner_loaded", &banner_control::banner_loaded);
}

int32_t banner_control::hata_sayisi() const { return engine().run_state().get<BannerShared>().hata_sayisi; }
int32_t banner_control::requests() const { return engine().run_state().get<BannerShared>().requests; }

void banner_control::start() {
  AdNetwork* net = engine().find_service<AdNetwork>();
  if (!net) return;
  if (banner_id.empty()) banner_id = net->settings().banner_unit;
  if (appId.empty()) appId = net->settings().app_id;
  net->initialize([] {});
  Banner_iste();
}

void banner_control::Banner_iste() {
  AdNetwork* net = engine().find_service<AdNetwork>();
  BannerShared& s = engine().run_state().get<BannerShared>();
  if (!net || s.hata_sayisi > kMaxFailures) return;
  if (banner_reklam) banner_reklam->destroy();
  AdSize size = net->adaptive_banner_size();
  // Anything other than exactly "top" lands at the bottom.
  banner_reklam = net->create_banner(banner_id, size, pozisyon == "top" ? AdPosition::Top : AdPosition::Bottom);
  s.requests += 1;
  banner_reklam->load(AdRequest{});
  // The handlers hold a Ref, since an event may arrive after the component has gone.
  Ref<banner_control> self(this);
  banner_reklam->failed_to_load.subscribe([self](const AdError&) {
    if (banner_control* c = self.get()) c->fail();
  });
  banner_reklam->loaded.subscribe([self] {
    if (banner_control* c = self.get()) c->loaded();
  });
}

// Asks again before counting: the ninth failure still sees 8 and sends another request, the tenth
// sees 9 and stops.
void banner_control::fail() {
  Banner_iste();
  engine().run_state().get<BannerShared>().hata_sayisi += 1;
}

void banner_control::loaded() {
  if (bottom_ui) bottom_ui->set_active(false);
}

void banner_control::on_destroy() {
  if (banner_reklam) banner_reklam->destroy();
  banner_reklam = nullptr;
}

}  // namespace ef
