#pragma once
// Loads the system's GL driver on a worker while the game sets itself up. Under X11 the driver
// (with the shader compiler a software one carries) takes tens of milliseconds to load and
// start, and the window's context cannot exist without it; loaded once, it stays loaded for the
// window's own connection.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace ef {

class GlDriverWarmup {
 public:
  // True where the worker can help (an X11 display, no other video driver asked for); readies
  // the display library for two threads. Call before anything else in the process talks to the
  // display.
  static bool prepare();
  // Starts the worker where prepare() holds; nullptr otherwise.
  static std::unique_ptr<GlDriverWarmup> start();
  // The window has its context: the worker lets go of its own connection and ends.
  void window_opened();
  ~GlDriverWarmup();

  GlDriverWarmup(const GlDriverWarmup&) = delete;
  GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

 private:
  GlDriverWarmup() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable opened_cv_;
  bool opened_ = false;
  std::thread worker_;
};

}  // namespace ef
