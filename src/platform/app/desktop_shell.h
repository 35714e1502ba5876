#pragma once
// Links and quit on a desktop: addresses come from assets/links.json; a link is opened with the
// system's URL handler only in interactive play, and every request is written to the log, so
// scripted runs and tests see what would have opened without starting a browser.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/app_shell.h"

namespace ef {

class Log;

// {"rate": "...", "developer_page": "...", ...}: every value a string.
bool load_links(const std::filesystem::path& file, std::map<std::string, std::string>& out, std::string& error);

class DesktopShell : public AppShell {
 public:
  DesktopShell(std::map<std::string, std::string> links, Log& log, bool open_for_real);
  void open_link(const std::string& name) override;
  void quit() override;
  bool quit_requested() const override { return quit_; }
  // Addresses asked for in this run, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::map<std::string, std::string> links_;
  Log& log_;
  bool open_for_real_;
  bool quit_ = false;
  std::vector<std::string> opened_;
};

}  // namespace ef
