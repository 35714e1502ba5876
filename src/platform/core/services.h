#pragma once
// What the platform provides to game code, one small interface each. The runtime provides an
// implementation of every one; a port swaps implementations, not the engine. Reach them with
// `engine.service<AudioSettings>()` (asserts when absent) or `engine.find_service<T>()`.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

// The master volume, 0..1, of everything the game plays.
class AudioSettings {
 public:
  virtual ~AudioSettings() = default;
  virtual float master_volume() const = 0;
  virtual void set_master_volume(float v) = 0;  // kept within 0..1
};

// Render pipeline settings for this run (not stored): what the renderer is asked to use.
class GraphicsSettings {
 public:
  virtual ~GraphicsSettings() = default;
  virtual float render_scale() const = 0;
  virtual void set_render_scale(float s) = 0;  // kept within 0.1..2
  virtual int msaa_samples() const = 0;
  virtual void set_msaa_samples(int n) = 0;
};

// The frame rate the windowed loop aims for; 0 or less: unlimited.
class FrameRate {
 public:
  virtual ~FrameRate() = default;
  virtual int target_frame_rate() const = 0;
  virtual void set_target_frame_rate(int fps) = 0;
};

// Leaving the game, outside links by name and quitting, is `AppShell` (app_shell.h).

// Lengths of the named sound clips, in seconds; a short default for an unknown clip.
class ClipLengths {
 public:
  virtual ~ClipLengths() = default;
  virtual float clip_length(const std::string& clip) const = 0;
};

// Questions about the level's navigation mesh; every answer is empty while no mesh is built.
class NavigationQueries {
 public:
  virtual ~NavigationQueries() = default;
  virtual std::optional<glm::vec3> nearest_point(glm::vec3 p) const = 0;
  virtual std::vector<glm::vec3> find_path(glm::vec3 from, glm::vec3 to) const = 0;
  virtual bool reachable(glm::vec3 from, glm::vec3 to) const = 0;
};

// Physics scene queries (rays, overlaps, sphere checks) are `PhysicsQueries` in physics_types.h.

// The advertising network is `AdNetwork` (platform/ads/ad_network.h): the runtime provides the
// simulated one.
class AdNetwork;

}  // namespace ef
