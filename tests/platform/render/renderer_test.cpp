#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include <stb_image.h>

#include "platform/render/mesh_data.h"
#include "platform/render/renderer.h"
#include "platform/render/still_tracker.h"
#include "platform/render/view_frustum.h"

namespace ef {
namespace {

constexpr int kW = 320, kH = 240;

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // top-down RGBA
    // y counts up from the bottom, like UI rects.
    glm::ivec3 at(int x, int y) const {
        const std::uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool operator==(const Image& o) const { return px == o.px; }
};

int luminance(glm::ivec3 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// One hidden window and renderer per suite; skipped without a display.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        WindowConfig wc;
        wc.width = kW;
        wc.height = kH;
        wc.hidden = true;
        wc.vsync = false;
        wc.resizable = false;
        window_ = Window::create(wc, error).release();
        if (!window_) {
            skip_reason_ = new std::string(error);
            return;
        }
        RendererConfig rc;
        rc.font_regular = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
        rc.font_bold = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
        renderer_ = Renderer::create(*window_, rc, error).release();
        if (!renderer_) skip_reason_ = new std::string("renderer: " + error);
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        delete skip_reason_;
        renderer_ = nullptr;
        window_ = nullptr;
        skip_reason_ = nullptr;
    }
    void SetUp() override {
        if (skip_reason_) GTEST_SKIP() << *skip_reason_;
        size_ = window_->drawable_size();
    }

    Image frame(const SceneView* view, const UiDrawList* ui, RenderSettings settings = {}) {
        Renderer& r = *renderer_;
        r.begin_frame(size_.x, size_.y, settings);
        if (view) r.draw_scene(*view);
        if (ui) r.draw_ui(*ui);
        r.end_frame();
        Image img;
        img.px = r.read_pixels(img.w, img.h);
        window_->swap();
        return img;
    }

    glm::ivec2 project(const SceneView& v, const glm::vec3& world) const {
        glm::vec4 clip = v.camera.projection(float(size_.x) / size_.y) * v.camera.view() * glm::vec4(world, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(size_));
    }

    static Window* window_;
    static Renderer* renderer_;
    static std::string* skip_reason_;
    glm::ivec2 size_{kW, kH};
};
Window* GlTest::window_ = nullptr;
Renderer* GlTest::renderer_ = nullptr;
std::string* GlTest::skip_reason_ = nullptr;

// ---- 3D -------------------------------------------------------------------

class SceneTest : public GlTest {
protected:
    static SceneView lit_box_view(bool with_floor) {
        SceneView v;
        v.camera = ViewCamera::look_at({0, 7, 6}, {0.5f, 0, 0});
        v.fog.enabled = false;
        v.sun.direction = glm::normalize(glm::vec3(1, -1, 0));  // travels toward +x: shadow on x 0.5..1.5
        v.sun.intensity = 1.2f;
        if (with_floor) v.items.push_back({MeshKind::Plane, glm::mat4(1), {0.6f, 0.6f, 0.6f, 1}});
        v.items.push_back({MeshKind::Box, glm::translate(glm::mat4(1), {0, 0.5f, 0}), {0.8f, 0.3f, 0.2f, 1}});
        return v;
    }
};

TEST_F(SceneTest, LitBoxStandsOutFromSkyAndCastsShadow) {
    SceneView box = lit_box_view(false);
    SceneView empty = box;
    empty.items.clear();
    Image with_box = frame(&box, nullptr), sky = frame(&empty, nullptr);
    glm::ivec2 centre = project(box, {0, 0.5f, 0});
    EXPECT_NE(with_box.at(centre.x, centre.y), sky.at(centre.x, centre.y));
    EXPECT_EQ(with_box.at(2, 2), sky.at(2, 2)) << "box must not cover the whole frame";

    SceneView floor = lit_box_view(true);
    Image lit = frame(&floor, nullptr);
    glm::ivec2 shadowed = project(floor, {1.1f, 0, 0});
    glm::ivec2 open = project(floor, {-1.5f, 0, 0});
    int dark = luminance(lit.at(shadowed.x, shadowed.y)), bright = luminance(lit.at(open.x, open.y));
    EXPECT_LT(dark, bright * 0.8) << "shadow " << dark << " vs lit " << bright;

    floor.sun.shadows = false;
    Image unshadowed = frame(&floor, nullptr);
    EXPECT_NEAR(luminance(unshadowed.at(shadowed.x, shadowed.y)), bright, 6);
}

// What stays put is drawn into the shadow map once; what moves is drawn over it each frame (and read
// the frame after, so its shadow may trail by one), and a
// still caster that starts moving takes its shadow along at once.
TEST_F(SceneTest, StillShadowsAreDrawnOnceAndMovingOnesFollow) {
    SceneView v = lit_box_view(true);
    v.items[0].id = 1;
    v.items[1].id = 2;
    auto darkness = [&](const Image& img, glm::vec3 p) {
        glm::ivec2 s = project(v, p);
        return luminance(img.at(s.x, s.y));
    };
    const glm::vec3 under_box{1.1f, 0, 0}, open{-1.5f, 0, 1.5f};
    Image img;
    for (int i = 0; i < StillTracker::kSettleFrames + 2; ++i) img = frame(&v, nullptr);
    EXPECT_EQ(renderer_->frame_stats().still_shadow_redraws, 0) << "a settled scene reuses its shadows";
    const int bright = darkness(img, open);
    EXPECT_LT(darkness(img, under_box), bright * 0.8);

    // A box sliding along z at x = -2 shades x -1.5..-0.5 while the still shadow stays.
    DrawItem mover{MeshKind::Box, glm::mat4(1), {0.2f, 0.3f, 0.8f, 1}};
    mover.id = 3;
    v.items.push_back(mover);
    for (int i = 0; i < 3; ++i) {
        v.items[2].model = glm::translate(glm::mat4(1), {-2.0f, 0.5f, -0.1f * i});
        img = frame(&v, nullptr);
        EXPECT_EQ(renderer_->frame_stats().still_shadow_redraws, 0) << "frame " << i;
    }
    EXPECT_LT(darkness(img, {-1.0f, 0, -0.2f}), bright * 0.8) << "moving caster";
    EXPECT_LT(darkness(img, under_box), bright * 0.8) << "still caster beside it";
    // It moves on: where it was is lit again (the still map shows through), where it is now is shaded.
    for (int i = 0; i < 2; ++i) {
        v.items[2].model = glm::translate(glm::mat4(1), {-2.0f, 0.5f, 2.0f + 0.1f * i});
        img = frame(&v, nullptr);
    }
    EXPECT_NEAR(darkness(img, {-1.0f, 0, -0.2f}), bright, 6) << "no trail where the mover was";
    EXPECT_LT(darkness(img, {-1.0f, 0, 2.1f}), bright * 0.8) << "moving caster, moved on";

    // The still box moves: its old shadow is gone in the same frame, the new one is there.
    v.items[1].model = glm::translate(glm::mat4(1), {0, 0.5f, 1.5f});
    img = frame(&v, nullptr);
    EXPECT_EQ(renderer_->frame_stats().still_shadow_redraws, 1);
    EXPECT_NEAR(darkness(img, under_box), bright, 6);
    EXPECT_LT(darkness(img, {1.1f, 0, 1.5f}), bright * 0.8);
}

// The camera passes skip what they cannot see; the shadow passes still draw it.
TEST_F(SceneTest, OffScreenCasterStillShadowsWhatIsSeen) {
    SceneView v = lit_box_view(true);
    const glm::vec3 shadow_spot{0.0f, 0.0f, -2.0f};
    // High above and behind the camera; the sun (travelling +x and down) lays its shadow on the spot.
    const glm::mat4 caster = glm::scale(glm::translate(glm::mat4(1), {-9.0f, 9.0f, -2.0f}), glm::vec3(1.5f));
    const float aspect = float(size_.x) / size_.y;
    ASSERT_FALSE(ViewFrustum(v.camera.projection(aspect) * v.camera.view()).box_visible(caster, glm::vec3(-0.5f), glm::vec3(0.5f)));
    auto spot = [&](const SceneView& view) {
        Image img;
        for (int i = 0; i < StillTracker::kSettleFrames + 2; ++i) img = frame(&view, nullptr);
        const glm::ivec2 p = project(view, shadow_spot);
        return luminance(img.at(p.x, p.y));
    };
    for (std::size_t i = 0; i < v.items.size(); ++i) v.items[i].id = i + 1;
    const int lit = spot(v);
    EXPECT_EQ(renderer_->frame_stats().instances, 2);
    v.items.push_back({MeshKind::Box, caster, {0.5f, 0.5f, 0.5f, 1}});
    v.items.back().id = 99;
    const int shaded = spot(v);
    EXPECT_EQ(renderer_->frame_stats().instances, 2) << "the caster is not drawn for the camera";
    EXPECT_LT(shaded, lit * 0.8) << "but its shadow is";
}

// Flat kinds are laid into the depth pre-pass and curved ones write their own depth in the lit
// pass: whichever is nearer must win, both ways round, and among curved ones too.
TEST_F(SceneTest, NearestSurfaceWinsAcrossPrePassedAndCurvedMeshes) {
    SceneView v;
    v.camera = ViewCamera::look_at({0, 0, 6}, {0, 0, 0});
    v.fog.enabled = false;
    v.sun.shadows = false;
    v.sky.gradient = false;
    const glm::vec4 red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.1f, 0.9f, 1}, green{0.1f, 0.9f, 0.1f, 1};
    auto at = [](glm::vec3 p, float s) { return glm::scale(glm::translate(glm::mat4(1), p), glm::vec3(s)); };
    auto dominant = [](glm::ivec3 c) { return c.r > c.g && c.r > c.b ? 'r' : c.b > c.g ? 'b' : 'g'; };
    struct Case {
        const char* what;
        std::vector<DrawItem> items;
        char expect;
        int triangles = -1;  // -1: not checked
    };
    const Case cases[] = {
        {"sphere in front of a box", {{MeshKind::Box, at({0, 0, 0}, 2), red}, {MeshKind::Sphere, at({0, 0, 2}, 1), blue}}, 'b'},
        {"box in front of a sphere", {{MeshKind::Box, at({0, 0, 2}, 1), red}, {MeshKind::Sphere, at({0, 0, 0}, 2), blue}}, 'r'},
        {"near sphere listed after the far one", {{MeshKind::Sphere, at({0, 0, 0}, 2), green}, {MeshKind::Sphere, at({0, 0, 2}, 1), blue}}, 'b'},
        {"near sphere listed first", {{MeshKind::Sphere, at({0, 0, 2}, 1), blue}, {MeshKind::Sphere, at({0, 0, 0}, 2), green}}, 'b'},
        {"quad in front of a cylinder", {{MeshKind::Cylinder, at({0, 0, 0}, 2), green}, {MeshKind::Quad, at({0, 0, 2.5f}, 1), red}}, 'r'},
        // Boxes small on screen stay out of the pre-pass (12 triangles, not 24) and write their own depth.
        {"small box in front of a big one", {{MeshKind::Box, at({0, 0, 0}, 2), red}, {MeshKind::Box, at({0, 0, 3}, 0.5f), blue}}, 'b', 36},
        {"small box listed first", {{MeshKind::Box, at({0, 0, 3}, 0.5f), blue}, {MeshKind::Box, at({0, 0, 0}, 2), red}}, 'b', 36},
        {"small box behind a big one", {{MeshKind::Box, at({0, 0, 0}, 2), red}, {MeshKind::Box, at({0, 0, -3}, 0.5f), blue}}, 'r', 36},
    };
    const glm::ivec2 centre = project(v, {0, 0, 0});
    for (const Case& c : cases) {
        v.items = c.items;
        const Image img = frame(&v, nullptr);
        EXPECT_EQ(dominant(img.at(centre.x, centre.y)), c.expect) << c.what;
        if (c.triangles >= 0) EXPECT_EQ(renderer_->frame_stats().triangles, c.triangles) << c.what;
    }
}

// A curved mesh small on screen takes the coarse mesh, and one a few pixels wide the tiny one;
// near or far, it is drawn where it stands.
TEST_F(SceneTest, SmallCurvedMeshesTakeTheCoarseMesh) {
    SceneView v;
    v.camera = ViewCamera::look_at({0, 0, 0}, {0, 0, -1});
    v.fog.enabled = false;
    v.sun.shadows = false;
    v.sky.gradient = false;
    const int full = static_cast<int>(build_mesh(MeshKind::Sphere).indices.size() / 3);
    const int coarse = static_cast<int>(build_mesh(MeshKind::Sphere, MeshDetail::Coarse).indices.size() / 3);
    const int tiny = static_cast<int>(build_mesh(MeshKind::Sphere, MeshDetail::Tiny).indices.size() / 3);
    ASSERT_LT(coarse, full);
    ASSERT_LT(tiny, coarse);
    struct Case {
        const char* what;
        std::vector<float> distances;
        int triangles;
    };
    const Case cases[] = {
        // Its radius at 240 px and 70 degrees: 86 px over the distance.
        {"near", {3.0f}, full},
        {"a few metres on", {10.0f}, coarse},
        {"far", {60.0f}, tiny},
        {"one near, one far", {3.0f, 60.0f}, full + tiny},
        {"one between, one far", {10.0f, 60.0f}, coarse + tiny},
    };
    for (const Case& c : cases) {
        v.items.clear();
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            const float d = c.distances[i];
            // Side by side, so each shows at its own pixel.
            const glm::vec3 at{(i == 0 ? -0.12f : 0.12f) * d, 0.0f, -d};
            v.items.push_back({MeshKind::Sphere, glm::translate(glm::mat4(1), at), {0.9f, 0.1f, 0.1f, 1}});
        }
        const Image img = frame(&v, nullptr);
        EXPECT_EQ(renderer_->frame_stats().triangles, c.triangles) << c.what;
        for (const DrawItem& d : v.items) {
            const glm::ivec2 p = project(v, glm::vec3(d.model[3]));
            const glm::ivec3 px = img.at(p.x, p.y);
            EXPECT_GT(px.r, px.b + 40) << c.what << ": sphere at " << d.model[3].z << " is missing";
        }
    }
}

TEST_F(SceneTest, FogPullsDistantFloorTowardSky) {
    SceneView v = lit_box_view(true);
    v.sky.gradient = false;
    v.sky.horizon = {0.2f, 0.4f, 0.9f};
    v.fog.colour = v.sky.horizon;
    glm::ivec2 p = project(v, {-2.5f, 0, 0});
    v.fog.enabled = false;
    Image clear_air = frame(&v, nullptr);
    v.fog.enabled = true;
    v.fog.start = 0.0f;
    v.fog.end = 1.0f;  // everything past a metre is fully fogged
    Image foggy = frame(&v, nullptr);
    EXPECT_NE(clear_air.at(p.x, p.y), foggy.at(p.x, p.y));
    EXPECT_NEAR(foggy.at(p.x, p.y).b, 0.9 * 255 + 0.5, 2);
}

// A green box held 0.5 m before the eye and a red wall 0.3 m away: drawn as the view model the box
// stays whole in front of the wall; drawn with the world it is hidden behind it.
TEST_F(GlTest, ViewModelIsNeverHiddenByAWallAndKeepsItsOwnLens) {
    SceneView v;
    v.camera = ViewCamera::look_at({0, 0, 0}, {0, 0, -1});
    v.camera.fov_y_degrees = 70.0f;
    v.sky.gradient = false;
    v.sky.horizon = {0, 0, 0};
    v.fog.enabled = false;
    v.sun.shadows = false;
    v.items.push_back({MeshKind::Box, glm::scale(glm::translate(glm::mat4(1), {0, 0, -0.3f}), {4, 4, 0.02f}),
                       {1, 0, 0, 1}, 0, false, true});
    const DrawItem held{MeshKind::Box, glm::scale(glm::translate(glm::mat4(1), {0, 0, -0.5f}), glm::vec3(0.1f)),
                        {0, 1, 0, 1}, 0, false, true};
    auto green_pixels = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) n += img.at(x, y).g > 200 && img.at(x, y).r < 60;
        return n;
    };
    const glm::ivec2 c = size_ / 2;

    SceneView in_world = v;
    in_world.items.push_back(held);
    EXPECT_GT(frame(&in_world, nullptr).at(c.x, c.y).r, 200) << "in the world the wall covers it";

    v.view_model.items.push_back(held);
    v.view_model.fov_y_degrees = 60.0f;
    const Image wide = frame(&v, nullptr);
    EXPECT_GT(wide.at(c.x, c.y).g, 200) << "as the view model it is drawn over the wall";
    EXPECT_LT(wide.at(c.x, c.y).r, 60);
    EXPECT_GT(wide.at(5, 5).r, 200) << "and the wall still shows around it";

    v.view_model.fov_y_degrees = 30.0f;
    const Image narrow = frame(&v, nullptr);
    EXPECT_GT(green_pixels(narrow), 3 * green_pixels(wide)) << "its own field of view sizes it";
}

// A slanted unlit white box on black: only two colours unless the edge is smoothed.
class EdgeTest : public GlTest {
protected:
    static SceneView slanted_edge() {
        SceneView v;
        v.camera = ViewCamera::look_at({0, 0, 3}, {0, 0, 0});
        v.sky.gradient = false;
        v.sky.horizon = {0, 0, 0};
        v.fog.enabled = false;
        v.sun.shadows = false;
        glm::mat4 m = glm::rotate(glm::mat4(1), glm::radians(17.0f), {0, 0, 1});
        v.items.push_back({MeshKind::Box, m, {1, 1, 1, 1}, 0, false, true});
        return v;
    }
    static int intermediate_pixels(const Image& img) {
        int n = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                int l = luminance(img.at(x, y));
                if (l > 12 && l < 243) ++n;
            }
        return n;
    }
};

TEST_F(EdgeTest, RenderScaleSizesTargetAndChangesPicture) {
    SceneView v = slanted_edge();
    Image native = frame(&v, nullptr, {1.0f, 0});
    EXPECT_EQ(renderer_->offscreen_size(), size_);
    EXPECT_EQ(intermediate_pixels(native), 0);

    struct Case {
        float requested, used;
    } cases[] = {{0.5f, 0.5f}, {2.0f, 2.0f}, {0.01f, 0.1f}, {5.0f, 2.0f}};
    for (const auto& c : cases) {
        Image img = frame(&v, nullptr, {c.requested, 0});
        EXPECT_FLOAT_EQ(renderer_->render_scale_in_use(), c.used);
        glm::ivec2 expected(std::lround(size_.x * c.used), std::lround(size_.y * c.used));
        EXPECT_EQ(renderer_->offscreen_size(), expected) << c.requested;
        EXPECT_EQ(img.w, size_.x) << "the window picture stays at full size";
        EXPECT_FALSE(img == native) << c.requested;
        // Downsampling from 2x averages edge texels; upscaling from less blurs them.
        EXPECT_GT(intermediate_pixels(img), 50) << c.requested;
    }
}

TEST_F(EdgeTest, OnlyFullSizeSingleSampledPicturesGoStraightIntoTheWindow) {
    SceneView v = slanted_edge();
    Image direct = frame(&v, nullptr, {1.0f, 0});
    EXPECT_TRUE(renderer_->draws_into_window());
    struct Case {
        float scale;
        int samples;
    } off_screen[] = {{0.5f, 0}, {1.0f, 4}, {1.5f, 0}};
    for (const auto& c : off_screen) {
        frame(&v, nullptr, {c.scale, c.samples});
        EXPECT_FALSE(renderer_->draws_into_window()) << c.scale << " " << c.samples;
    }
    // Back in the window after the off-screen frames, nothing of theirs shows.
    EXPECT_TRUE(frame(&v, nullptr, {1.0f, 0}) == direct);
    EXPECT_TRUE(renderer_->draws_into_window());
}

TEST_F(EdgeTest, MsaaSamplesAreRealAndSwitchable) {
    SceneView v = slanted_edge();
    for (int samples : {4, 2, 0, 4, 0}) {
        Image img = frame(&v, nullptr, {1.0f, samples});
        // Drivers may round a request up to the next count they support (llvmpipe: 2 -> 4).
        if (samples == 2) {
            EXPECT_GE(renderer_->samples_in_use(), 2);
            EXPECT_LE(renderer_->samples_in_use(), 4);
        } else {
            EXPECT_EQ(renderer_->samples_in_use(), samples);
        }
        if (samples == 0) {
            EXPECT_EQ(intermediate_pixels(img), 0);
        } else {
            EXPECT_GT(intermediate_pixels(img), 100) << samples;
        }
    }
    frame(&v, nullptr, {1.0f, 8});
    EXPECT_EQ(renderer_->samples_in_use(), 4) << "requests above 4 are capped";
}

TEST(RenderSettingsRules, ClampAndRound) {
    EXPECT_FLOAT_EQ(Renderer::clamp_render_scale(0.01f), 0.1f);
    EXPECT_FLOAT_EQ(Renderer::clamp_render_scale(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(Renderer::clamp_render_scale(0.75f), 0.75f);
    EXPECT_FLOAT_EQ(Renderer::clamp_render_scale(std::nanf("")), 1.0f);
    const int in[] = {-3, 0, 1, 2, 3, 4, 8, 16}, out[] = {0, 0, 0, 2, 2, 4, 4, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Renderer::normalise_samples(in[i]), out[i]) << in[i];
}

// ---- UI -------------------------------------------------------------------

class UiTest : public GlTest {
protected:
    static int lit_in(const Image& img, glm::ivec4 r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.w; ++y)
            for (int x = r.x; x < r.x + r.z; ++x) n += luminance(img.at(x, y)) > 128;
        return n;
    }
    static int lit_total(const Image& img) { return lit_in(img, {0, 0, img.w, img.h}); }
};

TEST_F(UiTest, FillModesCoverTheirShare) {
    struct Case {
        const char* name;
        UiFill fill;
        float amount;
        bool reversed;
        float share;
        glm::ivec2 lit, unlit;  // offsets from the rect's bottom-left
    } cases[] = {
        {"none", UiFill::None, 0.3f, false, 1.0f, {95, 95}, {-5, -5}},
        {"horizontal half", UiFill::Horizontal, 0.5f, false, 0.5f, {10, 50}, {90, 50}},
        {"horizontal reversed", UiFill::Horizontal, 0.5f, true, 0.5f, {90, 50}, {10, 50}},
        {"vertical quarter", UiFill::Vertical, 0.25f, false, 0.25f, {50, 10}, {50, 40}},
        {"vertical reversed", UiFill::Vertical, 0.25f, true, 0.25f, {50, 90}, {50, 10}},
        {"radial quarter", UiFill::Radial360, 0.25f, false, 0.25f, {75, 75}, {25, 75}},
        {"radial anticlockwise", UiFill::Radial360, 0.25f, true, 0.25f, {25, 75}, {75, 75}},
        {"radial three quarters", UiFill::Radial360, 0.75f, false, 0.75f, {25, 25}, {25, 75}},
        {"empty", UiFill::Horizontal, 0.0f, false, 0.0f, {-5, -5}, {50, 50}},
        {"radial empty", UiFill::Radial360, 0.0f, false, 0.0f, {-5, -5}, {50, 55}},
    };
    const glm::ivec4 rect(60, 40, 100, 100);
    for (const auto& c : cases) {
        UiDrawList ui;
        UiQuad q;
        q.rect = rect;
        q.fill = c.fill;
        q.fill_amount = c.amount;
        q.fill_reversed = c.reversed;
        ui.add(q);
        Image img = frame(nullptr, &ui);
        EXPECT_NEAR(lit_total(img), c.share * 100 * 100, 150) << c.name;
        EXPECT_EQ(lit_in(img, {rect.x, rect.y, rect.z, rect.w}), lit_total(img)) << c.name;
        if (c.share > 0) {
            EXPECT_GT(luminance(img.at(rect.x + c.lit.x, rect.y + c.lit.y)), 128) << c.name;
        }
        EXPECT_LT(luminance(img.at(rect.x + c.unlit.x, rect.y + c.unlit.y)), 128) << c.name;
    }
}

TEST_F(UiTest, PainterOrderHoldsAcrossTextures) {
    UiDrawList ui;
    UiQuad red;
    red.rect = {50, 50, 100, 60};
    red.colour = {1, 0, 0, 1};
    ui.add(red);
    UiText t;
    t.text = "EMBER";
    t.rect = {50, 50, 100, 60};
    t.pixel_size = 28;
    t.halign = HAlign::Centre;
    t.valign = VAlign::Middle;
    ui.add(t);
    UiQuad blue = red;
    blue.rect = {100, 50, 50, 60};  // covers the right half of the text
    blue.colour = {0, 0, 1, 1};
    ui.add(blue);
    Image img = frame(nullptr, &ui);
    int white_left = 0, white_right = 0;
    for (int y = 50; y < 110; ++y)
        for (int x = 50; x < 150; ++x) {
            glm::ivec3 c = img.at(x, y);
            if (c.g > 128) (x < 100 ? white_left : white_right)++;
        }
    EXPECT_GT(white_left, 40);
    EXPECT_EQ(white_right, 0);
    EXPECT_EQ(img.at(140, 55), glm::ivec3(0, 0, 255));
    EXPECT_EQ(img.at(52, 52), glm::ivec3(255, 0, 0));
}

TEST_F(UiTest, TextDrawsInsideItsRectAndMeasureGrows) {
    const glm::vec4 rect(20, 100, 280, 50);
    UiText t;
    t.text = "Wave 3 — 12 left";
    t.rect = rect;
    t.pixel_size = 32;
    UiDrawList ui;
    ui.add(t);
    Image img = frame(nullptr, &ui);
    int inside = lit_in(img, glm::ivec4(rect)), total = lit_total(img);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(inside, total);

    glm::vec2 a = renderer_->measure_text("Wave", 32), b = renderer_->measure_text("Wave 3", 32);
    EXPECT_GT(b.x, a.x);
    EXPECT_GT(renderer_->measure_text("Wave", 48).x, a.x);
    EXPECT_GT(renderer_->measure_text("Wave", 32, true).x, a.x) << "bold is wider";
}

// Sizes prepared ahead bake on a worker while the scene draws; the text then looks exactly as
// text whose size the UI pass baked itself.
TEST_F(UiTest, TextPreparedAheadDrawsAsTextBakedInPlace) {
    std::string error;
    RendererConfig rc;
    rc.font_regular = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
    rc.font_bold = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    std::unique_ptr<Renderer> fresh = Renderer::create(*window_, rc, error);  // nothing baked yet
    ASSERT_TRUE(fresh) << error;
    auto draw = [&](Renderer& r, const UiDrawList& ui) {
        r.begin_frame(size_.x, size_.y, {});
        r.draw_ui(ui);
        r.end_frame();
        Image img;
        img.px = r.read_pixels(img.w, img.h);
        window_->swap();
        return img;
    };
    for (bool bold : {true, false}) {  // bold first: its sizes must not land in the regular face
        UiDrawList ui;
        for (float size : {19.0f, 41.0f}) {
            UiText t;
            t.text = "Tap to play";
            t.rect = {20, size * 2, 280, 60};
            t.pixel_size = size;
            t.bold = bold;
            t.outline_px = 2.0f;
            ui.add(t);
        }
        const Image in_place = draw(*renderer_, ui);
        fresh->prepare_ui(ui);
        fresh->prepare_ui(ui);  // again while the first bakes: nothing is baked twice or lost
        const Image prepared = draw(*fresh, ui);
        EXPECT_GT(lit_total(prepared), 400) << bold;
        EXPECT_TRUE(prepared.px == in_place.px) << bold;
    }
    // Prepared and never drawn: measuring takes the sizes in.
    UiDrawList ui;
    UiText t;
    t.text = "Wave 20";
    t.pixel_size = 57;
    ui.add(t);
    fresh->prepare_ui(ui);
    EXPECT_EQ(fresh->measure_text("Wave 20", 57), renderer_->measure_text("Wave 20", 57));
}

// The rim is drawn in one quad a glyph, and looks as eight offset copies under the text would, over
// a light backdrop, for a thin and a thick rim and a faded text.
TEST_F(UiTest, OutlinedTextLooksLikeEightOffsetCopiesUnderIt) {
    struct Case {
        float size, outline, alpha;
    } cases[] = {{18, 1.5f, 1.0f}, {48, 3.0f, 1.0f}, {32, 2.0f, 0.5f}};
    for (const auto& c : cases) {
        UiQuad backdrop;
        backdrop.rect = {0, 0, float(size_.x), float(size_.y)};
        backdrop.colour = {0.9f, 0.85f, 0.6f, 1};
        UiText t;
        t.text = "Wave 3, 12 left";
        t.rect = {10, 60, 300, 80};
        t.pixel_size = c.size;
        t.colour = {1, 1, 1, c.alpha};
        UiDrawList outlined;
        outlined.add(backdrop);
        t.outline_px = c.outline;
        outlined.add(t);

        UiDrawList copies;
        copies.add(backdrop);
        UiText rim = t;
        rim.outline_px = 0;
        rim.colour = t.outline_colour;
        rim.colour.a *= c.alpha;
        const float o = c.outline, d = o * 0.7071f;
        for (glm::vec2 off : {glm::vec2(o, 0), {-o, 0}, {0, o}, {0, -o}, {d, d}, {-d, d}, {d, -d}, {-d, -d}}) {
            rim.rect = t.rect + glm::vec4(off, 0, 0);
            copies.add(rim);
        }
        UiText top = t;
        top.outline_px = 0;
        copies.add(top);

        const Image a = frame(nullptr, &outlined), b = frame(nullptr, &copies);
        // How much each picture darkens the backdrop (the white text brightens it), and where.
        const int backdrop_l = luminance(a.at(size_.x - 1, 0));
        long shade_a = 0, shade_b = 0;
        int far_off = 0, rim_pixels = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const int la = luminance(a.at(x, y)), lb = luminance(b.at(x, y));
                shade_a += std::max(backdrop_l - la, 0);
                shade_b += std::max(backdrop_l - lb, 0);
                rim_pixels += lb < backdrop_l - 20;
                far_off += std::abs(la - lb) > 60;
            }
        ASSERT_GT(rim_pixels, 200) << c.size;
        // The copies are laid out on whole pixels, the taps sample between texels: edges differ a little.
        EXPECT_NEAR(double(shade_a) / double(shade_b), 1.0, 0.15) << c.size;
        EXPECT_LT(far_off, rim_pixels / 6) << c.size;
    }
}

TEST_F(UiTest, ScreenshotIsAWindowSizedPngRightSideUp) {
    UiDrawList ui;
    UiQuad q;
    q.rect = {0, 0, 40, 30};  // bottom-left corner
    q.colour = {0, 1, 0, 1};
    ui.add(q);
    Renderer& r = *renderer_;
    r.begin_frame(size_.x, size_.y, {});
    r.draw_ui(ui);
    r.end_frame();
    const auto path = std::filesystem::temp_directory_path() / "ef_render_screenshot_test.png";
    ASSERT_TRUE(r.screenshot(path));
    window_->swap();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, size_.x);
    EXPECT_EQ(h, size_.y);
    auto pixel = [&](int x, int row_from_top) {
        const unsigned char* p = px + (static_cast<size_t>(row_from_top) * w + x) * 4;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_EQ(pixel(5, h - 5), glm::ivec3(0, 255, 0));
    EXPECT_EQ(pixel(5, 5), glm::ivec3(0, 0, 0));
    stbi_image_free(px);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ef
