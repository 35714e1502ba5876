#include "platform/app/gl_driver_warmup.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#include <X11/Xlib.h>
#include <epoxy/glx.h>
#define EF_WARM_GLX 1
#endif

namespace ef {

bool GlDriverWarmup::prepare() {
#ifdef EF_WARM_GLX
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  // The window takes another path there (Wayland, EGL): loading GLX would only cost.
  if (const char* v = std::getenv("SDL_VIDEODRIVER"); v && *v && std::strcmp(v, "x11") != 0) return false;
  if (const char* egl = std::getenv("SDL_VIDEO_X11_FORCE_EGL"); egl && *egl && std::strcmp(egl, "0") != 0) return false;
  // Two threads talk to the display server from here on, each on its own connection.
  return XInitThreads() != 0;
#else
  return false;
#endif
}

std::unique_ptr<GlDriverWarmup> GlDriverWarmup::start() {
#ifdef EF_WARM_GLX
  if (!prepare()) return nullptr;
  std::unique_ptr<GlDriverWarmup> w(new GlDriverWarmup());
  w->worker_ = std::thread([p = w.get()] { p->run(); });
  return w;
#else
  return nullptr;
#endif
}

void GlDriverWarmup::run() {
#ifdef EF_WARM_GLX
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  // Asking for the screen's GLX extensions loads and starts its driver.
  (void)glXQueryExtensionsString(dpy, DefaultScreen(dpy));
  // Held until the window's context exists: closing earlier could unload the driver again.
  std::unique_lock<std::mutex> lock(mutex_);
  opened_cv_.wait(lock, [this] { return opened_; });
  lock.unlock();
  XCloseDisplay(dpy);
#endif
}

void GlDriverWarmup::window_opened() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_ = true;
  }
  opened_cv_.notify_one();
}

GlDriverWarmup::~GlDriverWarmup() {
  window_opened();
  if (worker_.joinable()) worker_.join();
}

}  // namespace ef
