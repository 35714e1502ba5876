/*
 * Checks that window creation reports failure through a null result and an error text, and that a
 * hidden window gets its requested size and a truthful vsync state.
 */
#include <gtest/gtest.h>

#include "support/scoped_env.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/window.h"

namespace ef {
namespace {

using test::ScopedEnv;

TEST(Window, VisibleWindowWithoutDisplayFailsWithHint) {
    // SDL's dummy video driver has no real display, which makes the failure happen on desktop
    // machines too.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    std::string error;
    WindowConfig config;
    config.hidden = false;
    auto w = Window::create(config, error);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST(Window, HiddenWindowHasRequestedDrawableSizeAndToggles) {
    std::string error;
    WindowConfig config;
    config.width = 300;
    config.height = 200;
    config.hidden = true;
    config.vsync = false;
    auto w = Window::create(config, error);
    // A machine that cannot open even a hidden window skips the test with the reason.
    if (!w) GTEST_SKIP() << error;
    EXPECT_EQ(w->drawable_size(), glm::ivec2(300, 200));
    EXPECT_FALSE(w->gl_version().empty());
    // Some drivers refuse swap intervals; then the reported state must not change.
    for (bool on : {true, false, true}) {
        // Read afresh each round, because a refused change must leave the state of the round
        // before.
        bool before = w->vsync();
        bool ok = w->set_vsync(on);
        EXPECT_EQ(w->vsync(), ok ? on : before);
    }
}

}  // namespace
}  // namespace ef
