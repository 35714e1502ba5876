// Render scale and anti-aliasing set on the engine reach the renderer through the frame drawer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_fixture.h"
#include "support/display.h"
#include "platform/app/frame_drawer.h"
#include "platform/render/renderer.h"

namespace ef::test {
namespace {

// Tilted boxes give long diagonal edges, where scale and anti-aliasing show.
const char* kScene = R"([
  {"name": "Sun", "rotation": [-35, 40, 0], "components": [{"type": "Light"}]},
  {"name": "Eye", "position": [0, 2, 6], "rotation": [-12, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "MeshRenderer"}]},
  {"name": "A", "position": [-1.2, 0.6, 0], "rotation": [20, 35, 10], "components": [{"type": "MeshRenderer", "color": [0.9, 0.4, 0.1, 1]}]},
  {"name": "B", "position": [1.3, 0.7, -1], "rotation": [0, -25, 30], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}
])";

// Draws into a hidden 320x180 window with a real renderer and compares the pixels read back.
// Settings are changed on the engine's GraphicsSettings service, not on the renderer, so the tests
// cover the path between the two.
class RenderSettingsTest : public AppTest {
 protected:
  void SetUp() override {
    // A skip leaves SetUp at once and the test body is not run, but TearDown still is. The same
    // goes for a failed ASSERT below, so window_ and renderer_ can be null there, which reset()
    // accepts.
    if (!display_available()) GTEST_SKIP() << "no display; run under xvfb-run";
    AppTest::SetUp();
    std::string error;
    WindowConfig wc;
    wc.width = 320;
    wc.height = 180;
    wc.hidden = true;
    wc.vsync = false;
    window_ = Window::create(wc, error);
    ASSERT_TRUE(window_) << error;
    RendererConfig rc;
    rc.font_regular = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
    renderer_ = Renderer::create(*window_, rc, error);
    ASSERT_TRUE(renderer_) << error;
    load_scene(kScene);
  }
  void TearDown() override {
    // The renderer was created on the window, so it has to go first. The member order gives the
    // same sequence if the pointers are left to the destructor.
    renderer_.reset();
    window_.reset();
    AppTest::TearDown();
  }
  std::vector<std::uint8_t> draw() {
    FrameDrawer(*renderer_).draw(engine(), window_->drawable_size(), {});
    int w = 0, h = 0;
    return renderer_->read_pixels(w, h);
  }
  // Sums the absolute byte differences over the length both pictures share. A result of 0 means
  // that part is identical; a difference in size alone is not noticed.
  static long difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    long d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(int(a[i]) - int(b[i]));
    return d;
  }
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(RenderSettingsTest, RenderScaleSizesTheOffscreenTargetAndChangesThePicture) {
  const glm::ivec2 d = window_->drawable_size();
  struct Case {
    float scale;
    glm::ivec2 size;
  } cases[] = {{0.5f, d / 2}, {1.0f, d}, {2.0f, d * 2}};
  // Anti-aliasing is off, so the scale is the only thing that changes the picture.
  engine().service<GraphicsSettings>().set_msaa_samples(0);
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const Case& c : cases) {
    engine().service<GraphicsSettings>().set_render_scale(c.scale);
    pictures.push_back(draw());
    EXPECT_EQ(renderer_->offscreen_size(), c.size) << c.scale;
    EXPECT_FLOAT_EQ(renderer_->render_scale_in_use(), c.scale);
  }
  EXPECT_GT(difference(pictures[0], pictures[1]), 0);
  EXPECT_GT(difference(pictures[2], pictures[1]), 0);
  engine().service<GraphicsSettings>().set_render_scale(1.0f);
  // Expects exact equality, so anything that varies from frame to frame, such as an animated
  // effect in this scene, would break it.
  EXPECT_EQ(difference(draw(), pictures[1]), 0) << "going back gives the same picture again";
}

TEST_F(RenderSettingsTest, AntiAliasingSamplesReachTheRendererAndSoftenEdges) {
  engine().service<GraphicsSettings>().set_render_scale(1.0f);
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int samples : {0, 2, 4}) {
    engine().service<GraphicsSettings>().set_msaa_samples(samples);
    pictures.push_back(draw());
    // Drivers may round a request up (llvmpipe gives 4 for 2), never down to none.
    EXPECT_GE(renderer_->samples_in_use(), samples);
    // Together the two bounds demand exactly 0 samples for 0, from 2 to 4 for 2, and exactly 4 for
    // 4.
    EXPECT_LE(renderer_->samples_in_use(), samples ? 4 : 0);
  }
  EXPECT_GT(difference(pictures[0], pictures[2]), 0);
  EXPECT_GT(difference(pictures[0], pictures[1]), 0);
}

}  // namespace
}  // namespace ef::test
