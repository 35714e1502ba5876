#pragma once
// What the application offers the game beyond the world: opening one of the outside pages named
// in the build settings (assets/links.json), and quitting.
#include <string>

namespace ef {

class AppShell {
 public:
  virtual ~AppShell() = default;
  // Opens the address the build settings give `name`; an unknown name opens nothing.
  virtual void open_link(const std::string& name) = 0;
  virtual void quit() = 0;
  virtual bool quit_requested() const = 0;
};

}  // namespace ef
