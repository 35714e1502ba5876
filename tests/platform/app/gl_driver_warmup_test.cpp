#include "platform/app/gl_driver_warmup.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace ef {
namespace {

using test::ScopedEnv;

// The worker starts only where the window will take GLX, and it ends whether or not a window ever
// opened: a start that fails before the window must not leave the process hanging at exit.
TEST(GlDriverWarmup, StartsOnlyWhereTheWindowUsesGlxAndAlwaysEnds) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
  {
    ScopedEnv driver("SDL_VIDEODRIVER", "wayland");
    EXPECT_EQ(GlDriverWarmup::start(), nullptr);
  }
  {
    ScopedEnv egl("SDL_VIDEO_X11_FORCE_EGL", "1");
    EXPECT_EQ(GlDriverWarmup::start(), nullptr);
  }
  {
    ScopedEnv none("DISPLAY", nullptr);
    EXPECT_EQ(GlDriverWarmup::start(), nullptr);
  }
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  auto never_opened = GlDriverWarmup::start();
  ASSERT_NE(never_opened, nullptr);
  never_opened.reset();  // joins without window_opened()
  auto opened = GlDriverWarmup::start();
  ASSERT_NE(opened, nullptr);
  opened->window_opened();
  opened->window_opened();  // told twice: harmless
}

}  // namespace
}  // namespace ef
