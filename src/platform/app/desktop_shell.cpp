/*
 * Opens named links in the system's browser and carries a request to quit. load_links reads the
 * table of names and addresses that a DesktopShell is built with, and open_link looks names up in
 * it.
 */
#include "platform/app/desktop_shell.h"

#include <fstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/core/asset_path.h"
#include "platform/core/log.h"

namespace ef {

bool load_links(const std::filesystem::path& file, std::map<std::string, std::string>& out, std::string& error) {
  std::string text, why;
  if (!read_asset_file(file, text, why)) {
    error = file.string() + ": cannot be read: " + why;
    return false;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + ": not a JSON object";
    return false;
  }
  // Filled aside, so a bad entry leaves `out` as it was; success replaces its contents rather than
  // merging.
  std::map<std::string, std::string> links;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) {
      error = file.string() + ": \"" + it.key() + "\" must be a string";
      return false;
    }
    links[it.key()] = it->get<std::string>();
  }
  out = std::move(links);
  return true;
}

DesktopShell::DesktopShell(std::map<std::string, std::string> links, Log& log, bool open_for_real)
    : links_(std::move(links)), log_(log), open_for_real_(open_for_real) {}

void DesktopShell::open_link(const std::string& name) {
  auto it = links_.find(name);
  if (it == links_.end() || it->second.empty()) {
    log_.write("no address for the link '" + name + "' in the build settings");
    return;
  }
  // Recorded before opening, so it is listed even when real opening is off or fails.
  opened_.push_back(it->second);
  log_.write("open link: " + it->second);
  if (open_for_real_ && SDL_OpenURL(it->second.c_str()) != 0)
    log_.write("could not open " + it->second + ": " + SDL_GetError());
}

void DesktopShell::quit() {
  quit_ = true;
  log_.write("quit requested");
  // Without SDL's event system there is no queue to post to, and quit_ alone carries the request.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
}

}  // namespace ef
