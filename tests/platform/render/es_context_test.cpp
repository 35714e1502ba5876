/*
 * Draws one small frame in a hidden window that is forced onto ES 3.0, then judges it by two
 * pixels read back. A machine that cannot supply such a context skips the test, while a failure in
 * any later step counts as a real one.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.h"

namespace ef {
namespace {

// The phone build runs on ES 3.0: every shader must compile there too, and a
// full frame must still come out.
TEST(EsContext, ShadersBuildAndAFrameRenders) {
    std::string error;
    WindowConfig wc;
    wc.width = 160;
    wc.height = 120;
    wc.hidden = true;
    wc.vsync = false;
    wc.force_es = true;
    auto window = Window::create(wc, error);
    if (!window) GTEST_SKIP() << "no ES 3.0 context here: " << error;
    ASSERT_EQ(window->api(), GlApi::Es30);
    RendererConfig rc;
    rc.font_regular = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
    auto renderer = Renderer::create(*window, rc, error);
    ASSERT_NE(renderer, nullptr) << error;
    // Checked before drawing so that a setup fault is reported with its own message, not as a
    // wrong pixel.
    ASSERT_TRUE(renderer->finish_setup(error)) << error;

    SceneView view;
    view.camera = ViewCamera::look_at({0, 3, 4}, {0, 0, 0});
    view.items.push_back({MeshKind::Plane, glm::mat4(1), {0.6f, 0.6f, 0.6f, 1}});
    view.items.push_back({MeshKind::Box, glm::translate(glm::mat4(1), {0, 0.5f, 0}), {0.9f, 0.3f, 0.1f, 1}});
    view.particles.push_back({{0, 1.5f, 0}, 0.5f, {1, 0.6f, 0.2f, 1}, 0, ParticleBlend::Additive});
    UiDrawList ui;
    UiQuad q;
    q.rect = {0, 0, 20, 20};
    q.colour = {0, 1, 0, 1};
    ui.add(q);
    ui.add(UiText{"ES", {20, 0, 60, 30}, 20, {1, 1, 1, 1}});
    renderer->begin_frame(160, 120, {1.0f, 4});
    renderer->draw_scene(view);
    renderer->draw_ui(ui);
    renderer->end_frame();
    int w = 0, h = 0;
    auto px = renderer->read_pixels(w, h);
    ASSERT_EQ(w, 160);
    // Four bytes per pixel, rows counted from the top. Row 120 - 5 = 115 lies near the bottom
    // edge, inside the green quad that the y-up UI places at the origin.
    const std::uint8_t* corner = &px[(static_cast<size_t>(h - 5) * w + 5) * 4];
    EXPECT_EQ(corner[1], 255);
    // The camera aims at the origin, where the box stands. Comparing red with blue holds without
    // fixing an exact lit colour.
    const std::uint8_t* middle = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    EXPECT_GT(middle[0], middle[2]) << "warm box in the middle";
}

}  // namespace
}  // namespace ef
