#pragma once
// Whether a real display is there (CI runs under xvfb-run; plain shells have none).
#include <string>

#include "platform/render/window.h"

namespace ef::test {

inline bool display_available() {
  std::string error;
  WindowConfig wc;
  wc.width = 64;
  wc.height = 64;
  wc.vsync = false;
  return Window::create(wc, error) != nullptr;
}

}  // namespace ef::test
