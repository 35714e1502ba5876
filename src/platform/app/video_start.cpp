/*
 * Holds SDL's video subsystem for the object's lifetime; the destructor releases it only if the
 * constructor's start succeeded.
 */
#include "platform/app/video_start.h"

#include <cstdlib>

#include <SDL.h>

namespace ef {

VideoStart::VideoStart() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
#endif
  started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

VideoStart::~VideoStart() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace ef
