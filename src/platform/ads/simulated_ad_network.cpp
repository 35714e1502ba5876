/*
 * Imitates an advertising service by giving each advert a small state machine that the network
 * drives from a per-frame pump. An advert forwards load(), show() and destroy() to the network,
 * which sets a due time or queues an event; pump() later finishes the loads and calls the
 * handlers. Callers own the adverts: the network keeps weak pointers, and strong ones just for the
 * advert on show, queued events and the pump's own pass. Panels and banner strips are pooled
 * objects that adverts borrow through `view`.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ads/house_advert.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace ef {

namespace {

constexpr struct {
  const char* name;
  AdNetworkMode mode;
} kModes[] = {{"fill", AdNetworkMode::Fill},
              {"nofill", AdNetworkMode::NoFill},
              {"slow", AdNetworkMode::Slow},
              {"flaky", AdNetworkMode::Flaky},
              {"offline", AdNetworkMode::Offline}};

const glm::vec4 kInk{0.05f, 0.04f, 0.06f, 0.97f};
const glm::vec4 kEmber{0.98f, 0.55f, 0.18f, 1.0f};
const glm::vec4 kPaper{0.96f, 0.92f, 0.85f, 1.0f};
const glm::vec4 kMoss{0.20f, 0.45f, 0.25f, 0.95f};

// The banner's words, on one line or broken in two.
constexpr const char* kBannerOneLine = "EMBERFALL ARCADE  -  hold the castle against endless waves";
constexpr const char* kBannerTwoLines = "EMBERFALL ARCADE\nhold the castle against endless waves";
// Must be kept in step with the string above: 16 for the title, 5 for the spaced dash and 37 for
// the slogan make 58.
constexpr int kBannerOneLineChars = 58;
// The slogan is the longer of the two lines, 37 characters against 16.
constexpr int kBannerLongestLineChars = 37;
// Bold letters of the game's face are at most about this wide on average, in font sizes
// (checked against the face itself by the banner layout test).
constexpr float kBoldAdvance = 0.6f;

}  // namespace

// The match is exact and case-sensitive; an unknown name returns false and leaves `out` unchanged.
bool parse_ad_network_mode(const std::string& name, AdNetworkMode& out) {
  for (const auto& m : kModes)
    if (name == m.name) {
      out = m.mode;
      return true;
    }
  return false;
}

const char* ad_network_mode_name(AdNetworkMode mode) {
  for (const auto& m : kModes)
    if (m.mode == mode) return m.name;
  return "?";
}

// One advert of the simulated network.
class SimulatedAdvert : public Advert {
 public:
  // A load goes from Idle to Loading, then to Loaded, or back to Idle on failure. Full-screen
  // adverts go on to Showing and Used, and may load again from Used; a banner stays Loaded while
  // it is on screen. Destroyed is final.
  enum class State { Idle, Loading, Loaded, Showing, Used, Destroyed };

  SimulatedAdvert(SimulatedAdNetwork& net, std::weak_ptr<bool> alive, AdFormat format, std::string unit, AdSize size,
                  AdPosition position, int id)
      : net_(net), alive_(std::move(alive)), format_(format), unit_(std::move(unit)), size_(size), position_(position), id_(id) {}

  AdFormat format() const override { return format_; }
  const std::string& unit_id() const override { return unit_; }
  // A call while Loading starts the wait afresh, and one while Loaded gives up the advert already
  // held. The request's keywords play no part.
  void load(const AdRequest&) override {
    if (live() && state != State::Destroyed && state != State::Showing) net_.start_load(*this);
  }
  bool is_loaded() const override { return state == State::Loaded; }
  // If the network turns the show down, as it does while another advert is up, the state stays
  // Loaded and show() can be tried again later.
  void show() override {
    if (live() && state == State::Loaded) net_.start_show(*this);
  }
  // The state changes even when the network has gone. pump() checks it before delivering, which is
  // what silences events already in the queue.
  void destroy() override {
    if (state == State::Destroyed) return;
    if (live()) net_.end(*this);
    state = State::Destroyed;
  }

  // The network holds the strong side of this pointer, so it expires with the network. Check it
  // before each use of net_, which is a plain reference and dangles from then on.
  bool live() const { return !alive_.expired(); }

  SimulatedAdNetwork& net_;
  std::weak_ptr<bool> alive_;
  AdFormat format_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  int id_;
  State state = State::Idle;
  // Time on the network's clock at which pump() settles the load; it has meaning only in the
  // Loading state.
  double load_due = 0.0;
  bool load_fails = false;
  AdError load_error;
  Ref<GameObject> view;  // banner strip or full-screen panel
};

// The generator is seeded from the run, so the same seed and the same order of loads give the same
// flaky failures.
SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, AdSettings settings, AdNetworkMode mode, uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), mode_(mode), rng_(seed ^ 0xad5eedull) {
  engine_.add_system(this);
}

// Adverts still held by callers lose their views first, then the pooled objects are destroyed.
// Once alive_ goes with the members, later calls on those adverts no longer reach the network.
SimulatedAdNetwork::~SimulatedAdNetwork() {
  engine_.remove_system(this);
  for (auto& w : adverts_)
    if (auto ad = w.lock()) remove_view(*ad);
  for (auto& v : banner_views_)
    if (GameObject* o = v.get()) engine_.destroy(o);
  for (auto& v : fullscreen_views_)
    if (GameObject* o = v.get()) {
      // Cleared before the destroy request, so a tap that still reaches the panel finds no network
      // to call.
      if (auto* h = o->get_component<HouseAdvert>()) h->set_network(nullptr);
      engine_.destroy(o);
    }
}

double SimulatedAdNetwork::now() const { return engine_.time().unscaled_time; }

// Queued rather than called here, so the callback runs in a later pump. The entry has no advert,
// which is why pump() handles this kind before it looks at `ad`.
void SimulatedAdNetwork::initialize(std::function<void()> on_complete) {
  queue_.push_back({QueuedEvent::Initialized, nullptr, std::move(on_complete)});
}

AdSize SimulatedAdNetwork::adaptive_banner_size() const {
  // Density-independent units of a 360-unit-wide phone: 50 to 90 units high by width, and never
  // more than 15% of the screen's height.
  const float w = static_cast<float>(std::max(1, engine_.input().screen_width()));
  const float h = static_cast<float>(std::max(1, engine_.input().screen_height()));
  // Pixels per unit, from the shorter side so that turning the screen keeps it the same. A
  // 1080x1920 screen gives 3; then 1080 / 3 / 6.4 rounds to 56 units, under the cap of 96, and the
  // banner is 168 pixels high.
  const float density = std::max(1.0f, std::min(w, h) / 360.0f);
  float units = std::clamp(std::round(w / density / 6.4f), 50.0f, 90.0f);
  // Applied after the clamp, so the cap wins over the minimum of 50 on a short screen. At
  // 1920x1080 the width asks for 90 units, the cap allows 54, and the height is 162 pixels.
  units = std::min(units, std::floor(0.15f * h / density));
  return {static_cast<int>(w), static_cast<int>(std::round(units * density))};
}

std::shared_ptr<Advert> SimulatedAdNetwork::create(AdFormat format, const std::string& unit_id, AdSize size,
                                                   AdPosition position) {
  auto ad = std::make_shared<SimulatedAdvert>(*this, alive_, format, unit_id, size, position, next_id_++);
  // Only a weak pointer is kept, so an advert whose caller drops it simply disappears from the
  // network's lists at a later pump.
  adverts_.push_back(ad);
  return ad;
}

std::shared_ptr<Advert> SimulatedAdNetwork::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
  return create(AdFormat::Banner, unit_id, size, position);
}
// Full-screen adverts get a placeholder size and edge, since only the banner code reads them.
std::shared_ptr<Advert> SimulatedAdNetwork::create_interstitial(const std::string& unit_id) {
  return create(AdFormat::Interstitial, unit_id, {}, AdPosition::Top);
}
std::shared_ptr<Advert> SimulatedAdNetwork::create_rewarded(const std::string& unit_id) {
  return create(AdFormat::Rewarded, unit_id, {}, AdPosition::Top);
}

// The id must belong to the same format: the banner's id given to a rewarded advert counts as
// unknown.
bool SimulatedAdNetwork::known_unit(AdFormat format, const std::string& unit_id) const {
  switch (format) {
    case AdFormat::Banner: return unit_id == settings_.banner_unit;
    case AdFormat::Interstitial: return unit_id == settings_.interstitial_unit;
    case AdFormat::Rewarded: return unit_id == settings_.rewarded_unit;
  }
  return false;
}

// Decides the outcome at once but leaves the state change and the event to pump(), so no handler
// runs inside load().
void SimulatedAdNetwork::start_load(SimulatedAdvert& ad) {
  ++loads_requested_;
  remove_view(ad);  // a banner that loads again leaves the screen until it has
  ad.state = SimulatedAdvert::State::Loading;
  ad.load_fails = false;
  ad.load_due = now() + kLoadSeconds;
  // Tested before the mode, so a wrong id gives InvalidRequest even when the mode is offline, and
  // it uses up no random draw.
  if (!known_unit(ad.format_, ad.unit_)) {
    ad.load_fails = true;
    ad.load_error = {AdError::InvalidRequest, "Invalid ad unit id '" + ad.unit_ + "'"};
    ad.load_due = now();
    return;
  }
  // The mode is read when the load starts; a later set_mode() leaves loads already under way as
  // they are.
  switch (mode_) {
    case AdNetworkMode::Fill: break;
    case AdNetworkMode::Slow: ad.load_due = now() + kSlowLoadSeconds; break;
    case AdNetworkMode::NoFill:
      ad.load_fails = true;
      ad.load_error = {AdError::NoFill, "No fill"};
      break;
    case AdNetworkMode::Flaky:
      // One draw for each load with a known id, taken in the order of the load() calls: 0.29
      // fails, 0.30 succeeds.
      if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < kFlakyFailChance) {
        ad.load_fails = true;
        ad.load_error = {AdError::NoFill, "No fill"};
      }
      break;
    case AdNetworkMode::Offline:
      ad.load_fails = true;
      ad.load_error = {AdError::NetworkError, "Network error"};
      ad.load_due = now();
      break;
  }
}

void SimulatedAdNetwork::start_show(SimulatedAdvert& ad) {
  if (ad.format_ == AdFormat::Banner || showing_) return;  // one full-screen advert at a time
  // The advert arrives as a plain reference, so its shared pointer is looked up here. Holding that
  // in showing_ keeps the advert alive on screen even if the caller lets go of it.
  for (auto& w : adverts_)
    if (auto p = w.lock(); p.get() == &ad) showing_ = p;
  if (!showing_) return;
  ad.state = SimulatedAdvert::State::Showing;
  // The start time and the reward flag must be set before the view is built, because building it
  // refreshes the countdown from both.
  shown_at_ = now();
  reward_paid_ = false;
  ++shows_;
  build_fullscreen_view(ad);
  queue_.push_back({QueuedEvent::Opened, showing_, nullptr});
}

// An interstitial ignores the call during its first 2 seconds. A rewarded advert may be closed at
// any time, but closing it before the reward is paid forfeits the reward, as pump() pays only the
// advert on show.
void SimulatedAdNetwork::close_shown() {
  if (!showing_) return;
  if (showing_->format_ == AdFormat::Interstitial && shown_seconds() < kInterstitialCloseAfter) return;
  // Emptying showing_ here frees the screen at once, though the closed event waits for a pump. The
  // local pointer, then the queue entry, keep the advert alive until that event is delivered.
  auto ad = std::move(showing_);
  showing_.reset();
  remove_view(*ad);
  ad->state = SimulatedAdvert::State::Used;
  queue_.push_back({QueuedEvent::Closed, ad, nullptr});
}

double SimulatedAdNetwork::shown_seconds() const { return showing_ ? now() - shown_at_ : 0.0; }

// Used by destroy(): takes the advert off the screen without queuing a closed event.
void SimulatedAdNetwork::end(SimulatedAdvert& ad) {
  remove_view(ad);
  if (showing_.get() == &ad) showing_.reset();
}

void SimulatedAdNetwork::pump() {
  using State = SimulatedAdvert::State;
  // 1. Events raised since the last pump (opened, closed, initialised).
  std::vector<QueuedEvent> events;
  // Swapping the queue out lets handlers queue further events without disturbing this loop; those
  // wait for the next pump.
  events.swap(queue_);
  for (auto& e : events) {
    if (e.kind == QueuedEvent::Initialized) {
      if (e.callback) e.callback();
      continue;
    }
    // Checked at delivery, so a destroy() made by an earlier handler in this same batch also
    // counts.
    if (e.ad->state == State::Destroyed) continue;
    if (e.kind == QueuedEvent::Opened) e.ad->opened.emit();
    else e.ad->closed.emit();
  }

  // 2. The advert on show: countdowns, and the reward once it has been watched to the end.
  if (showing_ && showing_->format_ == AdFormat::Rewarded && !reward_paid_ && shown_seconds() + 1e-9 >= kRewardAfter) {
    // Set before the handlers run, so the reward is paid once per showing; start_show() clears it
    // for the next one.
    reward_paid_ = true;
    // A handler may close or destroy the advert, which empties showing_; this copy keeps it alive
    // until the emit returns.
    auto ad = showing_;
    ad->user_earned_reward.emit(AdReward{"revive", 1});
  }
  // Comes after the reward, so the panel reads "Reward earned" in the same frame as the payment.
  refresh_fullscreen_view();

  // 3. Loads that are due; what the handlers start waits for a later pump.
  std::vector<std::shared_ptr<SimulatedAdvert>>& live = live_scratch_;  // kept: a pump allocates nothing
  // The strong pointers keep adverts alive while handlers run, and looping over this list lets a
  // handler create adverts, which grows adverts_, without upsetting the pass.
  live.clear();
  for (auto& w : adverts_)
    if (auto p = w.lock()) live.push_back(p);
  std::erase_if(adverts_, [](const std::weak_ptr<SimulatedAdvert>& w) { return w.expired(); });
  const double t = now();
  for (auto& ad : live) {
    // The state is read again for each advert because a handler earlier in the pass may have
    // destroyed it or started its load afresh.
    if (ad->state != State::Loading || ad->load_due > t + 1e-9) continue;
    if (ad->load_fails) {
      // Changed before the event, so a handler that calls load() again has its Loading state kept
      // rather than overwritten.
      ad->state = State::Idle;
      ad->failed_to_load.emit(ad->load_error);
    } else {
      ad->state = State::Loaded;
      // Built before the event, so a handler that destroys the banner has a view to take down.
      if (ad->format_ == AdFormat::Banner) build_banner_view(*ad);
      ad->loaded.emit();
    }
  }
  live.clear();  // adverts die when their owners let go, as before
  // Runs last, so a banner loaded in this pump is laid out before the pump ends, and one whose
  // advert has just been dropped is hidden.
  refresh_banner_views();
}

// Gives a line such as "ads flaky: 4 loads, 1 shown, on screen for 1.5 s". Loads are counted when
// requested, so failed ones are included.
std::string SimulatedAdNetwork::describe() const {
  std::ostringstream os;
  os << "ads " << ad_network_mode_name(mode_) << ": " << loads_requested_ << " loads, " << shows_ << " shown";
  if (showing_) os << ", on screen for " << shown_seconds() << " s";
  return os.str();
}

// ---- House adverts: plain widgets on a canvas above everything else -------------------------

namespace {

GameObject* widget(Engine& e, const std::string& name, GameObject* parent, glm::vec2 anchor_min, glm::vec2 anchor_max,
                   glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
  GameObject* o = e.create_object(name, parent);
  auto* r = e.add_component<UiRect>(*o, "UiRect");
  r->anchor_min = anchor_min;
  r->anchor_max = anchor_max;
  r->anchored_position = pos;
  r->size = size;
  r->pivot = pivot;
  return o;
}

Text* label(Engine& e, GameObject* o, const std::string& s, float font, glm::vec4 color, bool bold) {
  auto* t = e.add_component<Text>(*o, "Text");
  t->text = s;
  t->font_size = font;
  t->color = color;
  t->bold = bold;
  return t;
}

// The single anchor also serves as the pivot, so {0, 1} pins the text's own top left corner to
// that corner of the parent.
GameObject* text_at(Engine& e, const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    const std::string& s, float font, glm::vec4 color, bool bold = false) {
  GameObject* o = widget(e, name, parent, anchor, anchor, pos, size, anchor);
  label(e, o, s, font, color, bold);
  return o;
}

void fill(Engine& e, GameObject* o, glm::vec4 color, const std::string& sprite = "") {
  auto* img = e.add_component<Image>(*o, "Image");
  img->color = color;
  img->sprite = sprite;
}

}  // namespace

// Each of the two formats has one panel, built on its first show and reused afterwards.
// start_show() must have set showing_ first, as the refresh works on that advert's view.
void SimulatedAdNetwork::build_fullscreen_view(SimulatedAdvert& ad) {
  Engine& e = engine_;
  const bool rewarded = ad.format_ == AdFormat::Rewarded;
  Ref<GameObject>& slot = fullscreen_views_[rewarded ? 1 : 0];
  if (GameObject* made = slot.get()) {
    made->set_active(true);
    ad.view = made;
    // A reused panel still carries the words of its last showing, perhaps "Reward earned", so it
    // is refreshed straight away.
    refresh_fullscreen_view();
    return;
  }
  GameObject* root = e.create_object(rewarded ? "AdvertRewarded" : "AdvertInterstitial");
  // The panel must outlast a scene change, since its slot is reused for later shows.
  e.dont_destroy_on_load(root);
  auto* canvas = e.add_component<Canvas>(*root, "Canvas");
  // Higher than the banner's 900, so a full-screen advert covers any banner.
  canvas->sort_order = 1000;
  fill(e, root, kInk);  // takes every touch: nothing under a full-screen advert is reachable
  // Modal too, so keys and pad buttons cannot press what lies hidden beneath it either.
  e.add_component<ModalPanel>(*root, "ModalPanel")->dim = 0.0f;
  e.add_component<HouseAdvert>(*root, "HouseAdvert")->set_network(this);

  text_at(e, "Tag", root, {0, 1}, {24, -20}, {120, 36}, "Advert", 22, {0.7f, 0.7f, 0.7f, 1}, true);
  GameObject* card = widget(e, "Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 420}, {0.5f, 0.5f});
  fill(e, card, rewarded ? glm::vec4{0.12f, 0.22f, 0.14f, 1} : glm::vec4{0.22f, 0.10f, 0.08f, 1}, "rounded");
  GameObject* sun = widget(e, "Ember", card, {0.5f, 1}, {0.5f, 1}, {0, -40}, {120, 120}, {0.5f, 1});
  fill(e, sun, kEmber, "circle");
  if (rewarded) {
    text_at(e, "Title", card, {0.5f, 0.5f}, {0, 10}, {720, 80}, "THE GUN LEVELS", 60, kPaper, true);
    text_at(e, "Body", card, {0.5f, 0.5f}, {0, -60}, {720, 50}, "Five ranges, one gun each. Can you clear them all?", 26,
            kPaper);
  } else {
    text_at(e, "Title", card, {0.5f, 0.5f}, {0, 10}, {720, 80}, "HOLD THE CASTLE", 60, kPaper, true);
    text_at(e, "Body", card, {0.5f, 0.5f}, {0, -60}, {720, 50}, "Endless waves, coins and records in the arcade.", 26,
            kPaper);
  }
  // refresh_fullscreen_view() finds this object, "Close" and its "Label" by name. Renaming one
  // here alone would stop its updates without an error.
  text_at(e, "Countdown", root, {0.5f, 0}, {0, 40}, {700, 44}, "", 28, kPaper, true);

  GameObject* close = widget(e, "Close", root, {1, 1}, {1, 1}, {-24, -20}, rewarded ? glm::vec2{200, 64} : glm::vec2{72, 72},
                             {1, 1});
  fill(e, close, rewarded ? kMoss : glm::vec4{0.3f, 0.3f, 0.32f, 0.95f}, rewarded ? "rounded" : "circle");
  auto* button = e.add_component<Button>(*close, "Button");
  // The component and operation names must match those in register_ad_components(); a click then
  // goes through HouseAdvert::close() to close_shown().
  button->on_click.push_back(Binding{root, "HouseAdvert", "close", Value::null()});
  GameObject* close_label = widget(e, "Label", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
  label(e, close_label, rewarded ? "SKIP" : "X", rewarded ? 24 : 32, kPaper, true);
  slot = root;
  ad.view = root;
  refresh_fullscreen_view();
}

void SimulatedAdNetwork::refresh_fullscreen_view() {
  if (!showing_) return;
  GameObject* root = showing_->view.get();
  if (!root) return;
  const double t = shown_seconds();
  GameObject* countdown = root->find_child("Countdown");
  GameObject* close = root->find_child("Close");
  Text* count = countdown ? countdown->get_component<Text>() : nullptr;
  Button* button = close ? close->get_component<Button>() : nullptr;
  GameObject* close_label = close ? close->find_child("Label") : nullptr;
  Text* close_text = close_label ? close_label->get_component<Text>() : nullptr;
  if (showing_->format_ == AdFormat::Rewarded) {
    // Rounds up so that part of a second still counts: 4.2 seconds in, 0.8 is left and the panel
    // says 1. The tiny subtraction stops a clock a hair under 2 seconds from showing 4 instead of
    // 3, and the lower bound of 1 avoids a "0 s".
    const int left = static_cast<int>(std::ceil(kRewardAfter - t - 1e-9));
    if (count) count->text = reward_paid_ ? "Reward earned" : "Reward in " + std::to_string(std::max(left, 1)) + " s";
    if (close_text) close_text->text = reward_paid_ ? "CLOSE" : "SKIP";
  } else {
    const bool can_close = t + 1e-9 >= kInterstitialCloseAfter;
    const int left = static_cast<int>(std::ceil(kInterstitialCloseAfter - t - 1e-9));
    // The button stays disabled for the same delay that close_shown() enforces, and its label
    // counts down until it turns into an X.
    if (button) button->interactable = can_close;
    if (close_text) close_text->text = can_close ? "X" : std::to_string(std::max(left, 1));
    if (count) count->text = can_close ? "" : "You can close this advert in " + std::to_string(std::max(left, 1)) + " s";
  }
}

void SimulatedAdNetwork::build_banner_view(SimulatedAdvert& ad) {
  Engine& e = engine_;
  remove_view(ad);
  GameObject* root = nullptr;
  // Picks up a hidden strip if there is one, the last in the list when several are; a new strip is
  // built only when none is hidden.
  for (auto& v : banner_views_)
    if (GameObject* o = v.get(); o && !o->active_self()) root = o;
  if (!root) {
    root = e.create_object("AdvertBanner");
    e.dont_destroy_on_load(root);
    auto* canvas = e.add_component<Canvas>(*root, "Canvas");
    canvas->sort_order = 900;
    GameObject* strip = widget(e, "Strip", root, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0.5f, 0});
    fill(e, strip, {0.10f, 0.08f, 0.09f, 0.96f});
    // Created with no size; refresh_banner_views() sets it from the banner's height later in the
    // same pump.
    GameObject* dot = widget(e, "Ember", strip, {0, 0.5f}, {0, 0.5f}, {16, 0}, {0, 0}, {0, 0.5f});
    fill(e, dot, kEmber, "circle");
    GameObject* words = widget(e, "Text", strip, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    // The wording and size are only starting values, which layout_banner_text() replaces once the
    // screen is known.
    label(e, words, kBannerOneLine, 24, kPaper, true);
    GameObject* tag = widget(e, "Tag", strip, {1, 1}, {1, 1}, {-8, -4}, {60, 22}, {1, 1});
    label(e, tag, "Ad", 16, {0.7f, 0.7f, 0.7f, 1}, false);
    banner_views_.push_back(root);
  }
  // Anchored to the chosen edge at the size the banner was made with.
  const float edge = ad.position_ == AdPosition::Top ? 1.0f : 0.0f;
  if (GameObject* strip = root->find_child("Strip"))
    if (auto* r = strip->get_component<UiRect>()) {
      // Set for every banner, not just for new strips, because a reused one keeps the edge and
      // height of its last advert.
      r->anchor_min = {0, edge};
      r->anchor_max = {1, edge};
      r->pivot = {0.5f, edge};
      r->size = {0, static_cast<float>(ad.size_.height)};
    }
  root->set_active(true);
  ad.view = root;
}

void SimulatedAdNetwork::refresh_banner_views() {
  // Banners are laid out in screen pixels, whatever the window's size.
  const glm::vec2 screen(static_cast<float>(std::max(1, engine_.input().screen_width())),
                         static_cast<float>(std::max(1, engine_.input().screen_height())));
  // Runs on every pump, so banners follow a change of window size. Adverts that are not on screen
  // have no view and are skipped.
  for (auto& w : adverts_) {
    auto ad = w.lock();
    if (!ad || ad->format_ != AdFormat::Banner) continue;
    GameObject* root = ad->view.get();
    if (!root) continue;
    if (auto* c = root->get_component<Canvas>()) c->reference_resolution = screen;
    if (GameObject* strip = root->find_child("Strip")) {
      const float h = static_cast<float>(ad->size_.height);
      // The ember is a square of 0.6 of the height. layout_banner_text() uses the same share for
      // its margin, so change the two together.
      if (GameObject* dot = strip->find_child("Ember"))
        if (auto* r = dot->get_component<UiRect>()) r->size = {h * 0.6f, h * 0.6f};
      if (GameObject* words = strip->find_child("Text")) layout_banner_text(*words, screen.x, h);
    }
  }
  // A banner whose advert was dropped without destroy() takes its strip with it.
  for (auto& v : banner_views_) {
    GameObject* r = v.get();
    if (!r || !r->active_self()) continue;
    // A strip is claimed only through the view of a living advert. Hiding an unclaimed one also
    // makes it available to build_banner_view().
    bool owned = false;
    for (auto& w : adverts_)
      if (auto ad = w.lock(); ad && ad->view.get() == r) owned = true;
    if (!owned) r->set_active(false);
  }
}

void SimulatedAdNetwork::layout_banner_text(GameObject& words, float width, float height) {
  // The words keep clear of the ember on the left and, centred, of the same margin on the right
  // (the "Ad" tag sits there). On a narrow or squarish screen one long line would shrink too far,
  // so the words break in two where that reads larger.
  const float inset = 16.0f + height * 0.6f + 12.0f;
  // The inset adds the ember's offset of 16, its width and a gap of 12. The lower bound keeps the
  // room positive when the strip is narrower than both margins.
  const float room = std::max(1.0f, width - 2.0f * inset);
  // Each size is limited by height or by width. For 1080x168 the inset is 128.8 and the room
  // 822.4, giving about 23.6 on one line and 37.0 on two, so the words break. For 2400x162 height
  // limits both, 51.8 against 48.6, and one line stays.
  const float one_line = std::min(height * 0.32f, room / (kBannerOneLineChars * kBoldAdvance));
  const float two_lines = std::min(height * 0.3f, room / (kBannerLongestLineChars * kBoldAdvance));
  const bool split = two_lines > one_line;
  // The rect stretches with the strip, so a negative width takes one inset off each side; with the
  // pivot on its left edge, it starts one inset in.
  if (auto* r = words.get_component<UiRect>()) {
    r->anchored_position = {inset, 0.0f};
    r->size = {-2.0f * inset, 0.0f};
    r->pivot = {0.0f, 0.5f};
  }
  if (auto* t = words.get_component<Text>()) {
    const char* s = split ? kBannerTwoLines : kBannerOneLine;
    // This runs on every pump, so the string is assigned only when the wording changes.
    if (t->text != s) t->text = s;
    // Rounded down to a whole size, 37.05 to 37, so the words stay within the room, except where
    // the minimum of 8 takes over on a tiny strip.
    t->font_size = std::floor(std::max(8.0f, split ? two_lines : one_line));
  }
}

void SimulatedAdNetwork::remove_view(SimulatedAdvert& ad) {
  // Views are hidden and kept for the next advert of their kind.
  if (GameObject* v = ad.view.get()) v->set_active(false);
  // The link must go as well: the object may soon serve another advert, and a stale one would let
  // this advert hide it.
  ad.view = nullptr;
}

}  // namespace ef
