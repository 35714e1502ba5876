#pragma once
// Links and quit for the desktop: a link is written to the log (a headless run has no browser)
// and handed to the opener the window layer sets; quit raises a flag the loop reads.
#include <functional>
#include <string>

#include "platform/core/services.h"

namespace ef {

class Log;

class DesktopLinks : public AppLinks {
 public:
  explicit DesktopLinks(Log& log) : log_(log) {}
  void open_link(const std::string& url) override;
  void quit() override { quit_ = true; }
  bool quit_requested() const override { return quit_; }
  // The window layer opens links in the system browser.
  void set_opener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

 private:
  Log& log_;
  std::function<void(const std::string&)> opener_;
  bool quit_ = false;
};

}  // namespace ef
