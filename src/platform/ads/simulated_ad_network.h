#pragma once
// An ad network that runs inside the game: its adverts are the game's own house adverts, drawn
// as full-screen panels and a banner strip, and its outcome is a setting of the run:
//   fill     every load succeeds after kLoadSeconds
//   nofill   every load fails with "no fill" after kLoadSeconds
//   slow     every load succeeds after kSlowLoadSeconds
//   flaky    a share kFlakyFailChance of loads fail, drawn from the run's seed
//   offline  every load fails with a network error at the next frame boundary
// Time is the engine's unscaled clock: a paused game still loads and counts down adverts.
// Everything happens in pump(), which the engine runs at the start of each frame: handlers
// may create, load, show and destroy adverts, and what they start completes at a later pump.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace ef {

class Engine;
class GameObject;
class SimulatedAdvert;
class TypeRegistry;

enum class AdNetworkMode { Fill, NoFill, Slow, Flaky, Offline };
bool parse_ad_network_mode(const std::string& name, AdNetworkMode& out);
const char* ad_network_mode_name(AdNetworkMode mode);

class SimulatedAdNetwork : public AdNetwork, public EngineSystem {
 public:
  static constexpr double kLoadSeconds = 0.5;
  static constexpr double kSlowLoadSeconds = 5.0;
  static constexpr double kFlakyFailChance = 0.3;
  static constexpr double kInterstitialCloseAfter = 2.0;  // seconds before it may be closed
  static constexpr double kRewardAfter = 5.0;             // seconds watched to earn the reward

  SimulatedAdNetwork(Engine& engine, AdSettings settings, AdNetworkMode mode, uint64_t seed);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void set_mode(AdNetworkMode mode) { mode_ = mode; }
  AdNetworkMode mode() const { return mode_; }

  // AdNetwork
  void initialize(std::function<void()> on_complete) override;
  const AdSettings& settings() const override { return settings_; }
  AdSize adaptive_banner_size() const override;
  std::shared_ptr<Advert> create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  std::shared_ptr<Advert> create_interstitial(const std::string& unit_id) override;
  std::shared_ptr<Advert> create_rewarded(const std::string& unit_id) override;

  // EngineSystem: events are delivered here, at the start of each frame.
  void input_ready() override { pump(); }
  void pump();

  // The close control of the full-screen advert on show.
  void close_shown();
  bool showing() const { return static_cast<bool>(showing_); }
  // Seconds the full-screen advert has been on screen; 0 when none is.
  double shown_seconds() const;

  // For the console: one line on the network's state.
  std::string describe() const;
  int loads_requested() const { return loads_requested_; }
  int shows() const { return shows_; }

 private:
  friend class SimulatedAdvert;
  std::shared_ptr<Advert> create(AdFormat format, const std::string& unit_id, AdSize size, AdPosition position);
  void start_load(SimulatedAdvert& ad);
  void start_show(SimulatedAdvert& ad);
  void end(SimulatedAdvert& ad);
  double now() const;
  bool known_unit(AdFormat format, const std::string& unit_id) const;
  void build_fullscreen_view(SimulatedAdvert& ad);
  void build_banner_view(SimulatedAdvert& ad);
  void refresh_fullscreen_view();
  void refresh_banner_views();
  // Fits the banner's words between its ember and the far edge: their rect, font size and lines.
  static void layout_banner_text(GameObject& words, float width, float height);
  void remove_view(SimulatedAdvert& ad);

  struct QueuedEvent {
    enum Kind { Initialized, Opened, Closed } kind;
    std::shared_ptr<SimulatedAdvert> ad;
    std::function<void()> callback;
  };

  Engine& engine_;
  AdSettings settings_;
  AdNetworkMode mode_;
  std::mt19937_64 rng_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // adverts may outlive the network
  std::vector<std::weak_ptr<SimulatedAdvert>> adverts_;
  std::vector<std::shared_ptr<SimulatedAdvert>> live_scratch_;
  std::vector<QueuedEvent> queue_;
  std::shared_ptr<SimulatedAdvert> showing_;  // kept alive while on screen
  Ref<GameObject> fullscreen_views_[2];       // interstitial, rewarded: made once, hidden between shows
  // Banner strips are hidden and reused, never destroyed: a banner often goes while its scene
  // unloads, when a destroy asked for on a surviving object would not be carried out.
  std::vector<Ref<GameObject>> banner_views_;
  double shown_at_ = 0.0;
  bool reward_paid_ = false;
  int loads_requested_ = 0;
  int shows_ = 0;
  int next_id_ = 1;
};

// The close control's component on a house advert.
void register_ad_components(TypeRegistry& registry);

}  // namespace ef
