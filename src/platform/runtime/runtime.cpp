#include "platform/runtime/runtime.h"

#include <map>
#include <string>

#include "platform/ads/ad_settings_file.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/anim/animation_system.h"
#include "platform/app/desktop_shell.h"
#include "platform/app/presentation_components.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/console/console.h"
#include "platform/console/input_commands.h"
#include "platform/core/app_shell.h"
#include "platform/core/engine.h"
#include "platform/core/engine_components.h"
#include "platform/runtime/run_settings.h"
#include "platform/scene_nav/nav_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_components.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/ui/ui_system.h"

namespace ef {

// Clip lengths from the synthesised sounds; an unknown clip gets a short default. Asked once the
// game runs, so the clips may still be in the making when the runtime is built.
class Runtime::Clips : public ClipLengths {
 public:
  Clips(const Mixer& mixer, const SoundBank& sounds) : mixer_(mixer), sounds_(sounds) {}
  float clip_length(const std::string& clip) const override {
    const ClipId id = sounds_.find(clip);
    return id.valid() ? static_cast<float>(mixer_.clip_frames(id)) / Mixer::kSampleRate : 0.5f;
  }

 private:
  const Mixer& mixer_;
  const SoundBank& sounds_;
};

Runtime::Runtime(RuntimeConfig config, PrefsStore& prefs) : config_(std::move(config)) {
  EngineConfig ec;
  ec.assets_dir = config_.assets_dir;
  ec.headless = config_.headless;
  ec.seed = config_.seed;
  engine_ = std::make_unique<Engine>(ec, prefs);

  TypeRegistry& r = engine_->registry();
  register_engine_components(r);
  register_physics_components(r);
  register_nav_components(r);
  register_presentation_components(r);
  register_ad_components(r);
  if (config_.game_components) config_.game_components(r);
  if (config_.extra_components) config_.extra_components(r);

  settings_ = std::make_unique<RunSettings>();
  mixer_ = std::make_unique<Mixer>();
  sounds_ = std::make_unique<SoundBank>();
  // Synthesis runs beside the rest of the start (window, renderer); the first look-up waits.
  if (config_.make_sounds) *sounds_ = SoundBank::load_all_in_background(*mixer_);
  clips_ = std::make_unique<Clips>(*mixer_, *sounds_);
  engine_->provide<AudioSettings>(settings_.get());
  engine_->provide<GraphicsSettings>(settings_.get());
  engine_->provide<FrameRate>(settings_.get());
  engine_->provide<ClipLengths>(clips_.get());

  physics_ = std::make_unique<PhysicsSystem>(*engine_);
  if (std::filesystem::exists(config_.assets_dir / "physics.json")) physics_->load_settings(config_.assets_dir / "physics.json");
  navigation_ = std::make_unique<NavigationSystem>(*engine_);
  // Baked meshes beside the stored settings: a folder the game writes anyway (assets may not be).
  const std::filesystem::path data = prefs.file().parent_path();
  navigation_->set_bake_cache((data.empty() ? std::filesystem::path(".") : data) / "navcache");
  ui_ = std::make_unique<UiSystem>(*engine_);
  animation_ = std::make_unique<AnimationSystem>(*engine_);

  // Adverts come from the simulated network, whose outcome is a setting of the run.
  std::string error;
  AdSettings ad_settings;
  // A folder without these files (a test's scratch assets) runs without adverts and links.
  const auto ads_file = config_.assets_dir / "ads.json";
  if (std::filesystem::exists(ads_file) && !load_ad_settings(ads_file, ad_settings, error))
    engine_->log().write("ads: " + error + "; adverts will not load");
  AdNetworkMode ad_mode = AdNetworkMode::Fill;
  parse_ad_network_mode(config_.ad_mode, ad_mode);
  ads_ = std::make_unique<SimulatedAdNetwork>(*engine_, ad_settings, ad_mode, config_.seed);
  engine_->provide<AdNetwork>(ads_.get());
  std::map<std::string, std::string> links;
  const auto links_file = config_.assets_dir / "links.json";
  if (std::filesystem::exists(links_file) && !load_links(links_file, links, error)) engine_->log().write("links: " + error);
  shell_ = std::make_unique<DesktopShell>(links, engine_->log(), config_.open_links);
  engine_->provide<AppShell>(shell_.get());

  console_ = std::make_unique<Console>(*engine_, [this] { engine_->frame(1.0f / 60.0f); });
  add_input_commands(*console_, *engine_);
  console_->add_command("ads", [this](const std::vector<std::string>& a) -> Console::Result {
    if (a.size() > 1) return {false, false, "usage: ads [fill|nofill|slow|flaky|offline]"};
    if (a.size() == 1) {
      AdNetworkMode m;
      if (!parse_ad_network_mode(a[0], m)) return {false, false, "unknown ad network mode " + a[0]};
      ads_->set_mode(m);
    }
    return {true, false, ads_->describe()};
  });
}

Runtime::~Runtime() {
  // Systems go first and unhook their components, as they always have.
  console_.reset();
  engine_->provide<AdNetwork>(nullptr);
  engine_->provide<AppShell>(nullptr);
  ads_.reset();
  animation_.reset();
  ui_.reset();
  navigation_.reset();
  physics_.reset();
  engine_.reset();
}

bool Runtime::load_build_table(std::string& error) {
  return engine_->scenes().load_build_table(config_.assets_dir / "build.json", error);
}

}  // namespace ef
