#pragma once
// The settings services of one run: master volume, render scale and samples, frame-rate target.
// Not stored: the menus write stored settings and apply them here.
#include "platform/core/services.h"

namespace ef {

class RunSettings : public AudioSettings, public GraphicsSettings, public FrameRate {
 public:
  float master_volume() const override { return master_volume_; }
  void set_master_volume(float v) override { master_volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  float render_scale() const override { return render_scale_; }
  void set_render_scale(float s) override { render_scale_ = s < 0.1f ? 0.1f : (s > 2.0f ? 2.0f : s); }
  int msaa_samples() const override { return msaa_samples_; }
  void set_msaa_samples(int n) override { msaa_samples_ = n; }

  int target_frame_rate() const override { return target_frame_rate_; }
  void set_target_frame_rate(int fps) override { target_frame_rate_ = fps; }

 private:
  float master_volume_ = 1.0f;
  float render_scale_ = 1.0f;
  int msaa_samples_ = 4;
  int target_frame_rate_ = 60;
};

}  // namespace ef
