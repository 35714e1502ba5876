#pragma once
#include <cstdint>

namespace ef {

// Frame clock. Scaled time stops at a time scale of 0; unscaled time never does.
struct GameTime {
  float delta = 0.0f;           // scaled frame time, seconds
  float unscaled_delta = 0.0f;  // real frame time, seconds
  float time_scale = 1.0f;
  double time = 0.0;            // scaled seconds since start
  double unscaled_time = 0.0;
  uint64_t frame = 0;           // frames completed
  float fixed_delta = 1.0f / 60.0f;  // physics step
};

}  // namespace ef
