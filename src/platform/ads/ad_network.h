#pragma once
// The advertising SDK as the game sees it, shaped like a mobile one so that a real SDK can sit
// behind the same interface: initialise with a completion callback; banner, interstitial and
// rewarded adverts created with an ad unit id; load with a request; is-loaded; show; destroy.
// Events (loaded, failed to load, opened, closed, user earned reward) are always delivered on
// the main thread at a frame boundary, never from inside load() or show().
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ef {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdPosition { Top, Bottom };

// Targeting options of one request; the game sends it empty.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  enum Code { Internal = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };
  int code = Internal;
  std::string message;
};

struct AdReward {
  std::string type;
  int amount = 0;
};

// Size in pixels of the screen the banner is drawn on.
struct AdSize {
  int width = 0;
  int height = 0;
};

// A list of handlers; each emit calls them in the order they subscribed.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
  void emit(Args... args) const {
    auto copy = handlers_;  // a handler may subscribe more
    for (auto& h : copy) h(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

class Advert {
 public:
  virtual ~Advert() = default;
  virtual AdFormat format() const = 0;
  virtual const std::string& unit_id() const = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  // Interstitial and rewarded: shows a loaded advert full screen (once). Banners show when loaded.
  virtual void show() = 0;
  // Removes it from the screen; no event of it arrives afterwards.
  virtual void destroy() = 0;

  AdEvent<> loaded;
  AdEvent<const AdError&> failed_to_load;
  AdEvent<> opened;
  AdEvent<> closed;
  AdEvent<const AdReward&> user_earned_reward;
};

// The app id and the ad unit ids are build settings (assets/ads.json).
struct AdSettings {
  std::string app_id;
  std::string banner_unit;
  std::string interstitial_unit;
  std::string rewarded_unit;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void initialize(std::function<void()> on_complete) = 0;
  virtual const AdSettings& settings() const = 0;
  // The anchored adaptive banner size for the current orientation at the full screen width.
  virtual AdSize adaptive_banner_size() const = 0;
  virtual std::shared_ptr<Advert> create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<Advert> create_interstitial(const std::string& unit_id) = 0;
  virtual std::shared_ptr<Advert> create_rewarded(const std::string& unit_id) = 0;
};

}  // namespace ef
