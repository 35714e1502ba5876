// Small viewer for judging the look: a dusk courtyard with HUD. Not part of the game.
//   render_demo [--out shot.png] [--frames N] [--scale S] [--msaa N] [--cubes N] [--size WxH]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/render/palette.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

using namespace ef;

namespace {

// Builds translate * rotate * scale, so a vertex is scaled along the object's own axes first, then
// turned about Y, then moved. Swapping the steps would shear or displace turned boxes.
glm::mat4 trs(glm::vec3 t, glm::vec3 s, float yaw_deg = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1), t);
    m = glm::rotate(m, glm::radians(yaw_deg), {0, 1, 0});
    return glm::scale(m, s);
}

// Maps a pair of integers to a repeatable value from 0 to 1, both ends included, so the scene
// looks the same on every run. Negative coordinates wrap when converted to unsigned, where
// overflow is well defined.
float hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Unlit items stand for glowing surfaces, so they are also kept from casting shadows. Alpha is
// fixed at 1.
void add(SceneView& v, MeshKind k, const glm::mat4& m, const glm::vec3& c, bool unlit = false) {
    DrawItem d;
    d.mesh = k;
    d.model = m;
    d.colour = glm::vec4(c, 1);
    d.unlit = unlit;
    d.cast_shadows = !unlit;
    v.items.push_back(d);
}

// Appends to v.items without clearing, so it is called once, before the frame loop. The ground
// surface lies at y = 0 and the yard extends towards negative z, away from the camera.
void build_courtyard(SceneView& v) {
    // Flagstones with slight tone variation read as stone, not as a test plane.
    for (int x = -8; x < 8; ++x)
        for (int z = -10; z < 6; ++z) {
            float n = hash(x, z);
            // The second sample swaps the coordinates to vary brightness between 0.9 and 1.0
            // separately from the stone-to-ash mix.
            glm::vec3 c = glm::mix(palette::stone, palette::ash, n * 0.35f) * (0.9f + 0.1f * hash(z, x));
            float h = 0.1f + 0.04f * hash(x + 3, z);
            // Centring the slab at -h/2 keeps its top at y = 0 whatever its thickness, which runs
            // from 0.1 to 0.14. A width of 2.92 on a 3.0 pitch leaves a 0.08 joint between stones.
            add(v, MeshKind::Box, trs({x * 3.0f + 1.5f, -h * 0.5f, z * 3.0f + 1.5f}, {2.92f, h, 2.92f}), c);
        }
    // Low perimeter walls of uneven blocks.
    for (int i = -8; i < 8; ++i) {
        float h = 1.2f + 1.6f * hash(i, 99);
        add(v, MeshKind::Box, trs({i * 3.0f + 1.5f, h * 0.5f, -30.5f}, {3.0f, h, 1.0f}), palette::stone_dark);
    }
    for (int i = -10; i < 6; ++i) {
        float h = 1.0f + 2.0f * hash(i, 7);
        // Leaves out the block centred at z = -3 * 3 + 1.5 = -7.5, which opens the wall from z =
        // -9 to -6.
        if (i == -3) continue;  // a gap in the wall
        add(v, MeshKind::Box, trs({-24.5f, h * 0.5f, i * 3.0f + 1.5f}, {1.0f, h, 3.0f}), palette::stone_dark);
    }
    // A colonnade: pillars with caps, one broken and fallen.
    for (int i = 0; i < 5; ++i) {
        float z = -4.0f - i * 5.0f;
        for (float x : {-7.0f, 7.0f}) {
            // Picks the right-hand pillar of the fourth pair, at z = -4 - 3 * 5 = -19. It gets a
            // 1.6 stump and no cap.
            bool broken = (i == 3 && x > 0);
            float height = broken ? 1.6f : 5.0f;
            add(v, MeshKind::Box, trs({x, 0.25f, z}, {1.4f, 0.5f, 1.4f}), palette::ash);
            // The cylinder's y scale is half its height, unlike the box, whose scale is the full
            // height. For height 5 the centre is 3.0 and the scale 2.5, so the shaft runs from
            // 0.5, the top of the base, to 5.5, the underside of the cap.
            add(v, MeshKind::Cylinder, trs({x, 0.5f + height * 0.5f, z}, {0.9f, height * 0.5f, 0.9f}),
                palette::bone * 0.92f);
            if (!broken) add(v, MeshKind::Box, trs({x, 5.7f, z}, {1.5f, 0.4f, 1.5f}), palette::ash);
        }
    }
    add(v, MeshKind::Cylinder,
        glm::rotate(trs({10.5f, 0.45f, -18.5f}, {0.9f, 1.6f, 0.9f}, 30.0f), glm::radians(90.0f), {0, 0, 1}),
        palette::bone * 0.9f);
    // Lintel beams across the colonnade.
    add(v, MeshKind::Box, trs({0, 6.1f, -9.0f}, {15.5f, 0.5f, 0.7f}), palette::wood);
    add(v, MeshKind::Box, trs({0, 6.1f, -19.0f}, {15.5f, 0.5f, 0.7f}), palette::wood);
    // Crates and a rusted barrel near the player.
    add(v, MeshKind::Box, trs({-3.5f, 0.6f, -3.0f}, {1.2f, 1.2f, 1.2f}, 12.0f), palette::wood);
    // Rests on the crate below: that one is 1.2 tall on the ground, and 1.65 - 0.9 / 2 = 1.2.
    add(v, MeshKind::Box, trs({-3.2f, 1.65f, -3.1f}, {0.9f, 0.9f, 0.9f}, 40.0f), palette::wood * 1.1f);
    add(v, MeshKind::Box, trs({-2.0f, 0.5f, -3.6f}, {1.0f, 1.0f, 1.0f}, -20.0f), palette::wood * 0.9f);
    add(v, MeshKind::Cylinder, trs({3.2f, 0.7f, -5.0f}, {0.8f, 0.7f, 0.8f}), palette::rust);
    add(v, MeshKind::Sphere, trs({4.4f, 0.35f, -4.2f}, {0.7f, 0.7f, 0.7f}), palette::steel);
    // Lava channel crossing the far end, glowing (unlit) with ember rims.
    add(v, MeshKind::Plane, trs({0, 0.03f, -15.0f}, {1.1f, 1, 0.5f}), palette::lava, true);
    // The two rims lie 2.6 to either side of the channel's centre line at z = -15.
    add(v, MeshKind::Box, trs({0, 0.1f, -17.6f}, {11.5f, 0.2f, 0.3f}), palette::stone_dark);
    add(v, MeshKind::Box, trs({0, 0.1f, -12.4f}, {11.5f, 0.2f, 0.3f}), palette::stone_dark);
    // An enemy: capsule body with a glowing visor, plus a mossy boulder.
    add(v, MeshKind::Capsule, trs({1.5f, 1.0f, -10.0f}, {0.9f, 1.0f, 0.9f}), palette::night_blue * 1.6f);
    add(v, MeshKind::Box, trs({1.5f, 1.55f, -9.55f}, {0.5f, 0.12f, 0.1f}), palette::ember_orange, true);
    add(v, MeshKind::Sphere, trs({-10.0f, 0.6f, -14.0f}, {2.2f, 1.6f, 2.0f}), palette::moss);
    add(v, MeshKind::Sphere, trs({-11.3f, 0.4f, -12.8f}, {1.2f, 0.9f, 1.1f}), palette::moss * 0.9f);
    // Distant ridge so fog has something to swallow.
    for (int i = 0; i < 9; ++i) {
        // Heights run from 6 to 16, and the -1 in the placement sinks the foot of each block below
        // ground so no gap shows. At z = -70 to -78 the blocks stand some 76 to 84 from the
        // camera, well inside the fog range of 12 to 95 set in main.
        float h = 6.0f + 10.0f * hash(i, 3);
        add(v, MeshKind::Box, trs({-40.0f + i * 10.0f, h * 0.5f - 1, -70.0f - 8 * hash(i, 5)}, {9, h, 6}, 8.0f * i),
            palette::stone_dark * 0.8f);
    }
}

// Lays the HUD out for a 720-pixel-high screen and multiplies by s, so a 1440-high target doubles
// every size. Rectangles are x, y, width, height with y growing upwards, and right-hand items are
// measured back from size.x. Backgrounds are added before what lies on top of them, so keep that
// order. Only ammo comes from the caller; health and reload progress are fixed sample values.
void build_hud(UiDrawList& ui, Renderer& r, glm::ivec2 size, int ammo) {
    const float s = size.y / 720.0f;
    const glm::vec4 panel = palette::ui_panel;
    // Move stick, bottom-left.
    UiQuad ring;
    ring.texture = r.builtin_sprite(BuiltinSprite::Ring);
    ring.rect = {70 * s, 60 * s, 200 * s, 200 * s};
    ring.colour = {1, 1, 1, 0.55f};
    ui.add(ring);
    UiQuad knob;
    knob.texture = r.builtin_sprite(BuiltinSprite::Circle);
    // Shares the ring's centre: 70 + 200 / 2 = 135 + 70 / 2 = 170 across, and 60 + 200 / 2 = 125 +
    // 70 / 2 = 160 up.
    knob.rect = {135 * s, 125 * s, 70 * s, 70 * s};
    knob.colour = {1, 0.9f, 0.8f, 0.6f};
    ui.add(knob);
    // Fire and reload buttons, bottom-right.
    UiQuad fire;
    fire.texture = r.builtin_sprite(BuiltinSprite::Circle);
    fire.rect = {size.x - 220 * s, 80 * s, 150 * s, 150 * s};
    fire.colour = palette::opaque(palette::ember_orange, 0.75f);
    ui.add(fire);
    UiText fire_label{"FIRE", fire.rect, 30 * s, palette::ui_text, HAlign::Centre, VAlign::Middle, true};
    ui.add(fire_label);
    UiQuad reload_bg;
    reload_bg.texture = r.builtin_sprite(BuiltinSprite::Circle);
    reload_bg.rect = {size.x - 320 * s, 60 * s, 80 * s, 80 * s};
    reload_bg.colour = panel;
    ui.add(reload_bg);
    // Copying the background keeps the progress ring on the same rectangle; only texture, colour
    // and fill differ.
    UiQuad reload = reload_bg;
    reload.texture = r.builtin_sprite(BuiltinSprite::Ring);
    reload.colour = palette::ui_accent;
    reload.fill = UiFill::Radial360;
    reload.fill_amount = 0.65f;
    ui.add(reload);
    // Health bar, top-left.
    UiQuad bar_bg;
    bar_bg.rect = {30 * s, size.y - 70 * s, 320 * s, 34 * s};
    bar_bg.colour = panel;
    bar_bg.corner_radius = 10 * s;
    ui.add(bar_bg);
    UiQuad bar = bar_bg;
    // Inset by 4 units on each side of the background, hence 320 - 8 = 312 wide and 34 - 8 = 26
    // high.
    bar.rect = {34 * s, size.y - 66 * s, 312 * s, 26 * s};
    bar.colour = palette::opaque(palette::blood * 1.5f);
    bar.fill = UiFill::Horizontal;
    // Matches the 72 / 100 label below. The label is centred on the whole bar rectangle, not on
    // the filled part, so it would stay put if the fill changed.
    bar.fill_amount = 0.72f;
    bar.corner_radius = 8 * s;
    ui.add(bar);
    ui.add(UiText{"72 / 100", bar.rect, 18 * s, palette::ui_text, HAlign::Centre, VAlign::Middle, true});
    // Ammo and wave text, top-right.
    UiQuad tag;
    tag.rect = {size.x - 260 * s, size.y - 110 * s, 230 * s, 80 * s};
    tag.colour = panel;
    tag.corner_radius = 12 * s;
    ui.add(tag);
    // Padding of 16 on both sides takes 32 off the width, so right-aligned digits stop short of
    // the panel's edge.
    ui.add(UiText{std::to_string(ammo) + " / 90", {tag.rect.x + 16 * s, tag.rect.y, tag.rect.z - 32 * s, tag.rect.w}, 44 * s,
                  palette::ui_text, HAlign::Right, VAlign::Middle, true});
    ui.add(UiText{"AMMO", {tag.rect.x + 16 * s, tag.rect.y, tag.rect.z, tag.rect.w}, 14 * s, palette::ui_accent, HAlign::Left,
                  VAlign::Middle});
    ui.add(UiText{"Wave 3 — the ember gate", {0, size.y - 60 * s, float(size.x), 40 * s}, 24 * s,
                  {1, 0.93f, 0.85f, 0.9f}, HAlign::Centre, VAlign::Middle});
    // Crosshair.
    float cx = size.x * 0.5f, cy = size.y * 0.5f;
    UiQuad dot;
    dot.texture = r.builtin_sprite(BuiltinSprite::Circle);
    dot.rect = {cx - 4 * s, cy - 4 * s, 8 * s, 8 * s};
    dot.colour = {1, 1, 1, 0.9f};
    ui.add(dot);
    UiQuad cross_ring = dot;
    cross_ring.texture = r.builtin_sprite(BuiltinSprite::Ring);
    // The offset is half the size, as for the dot, so both stay centred on the screen; change the
    // two numbers together.
    cross_ring.rect = {cx - 18 * s, cy - 18 * s, 36 * s, 36 * s};
    cross_ring.colour = {1, 1, 1, 0.5f};
    ui.add(cross_ring);
}

}  // namespace

// Parses the options, creates the window and then the renderer that depends on it, builds one
// static scene, and runs the frame loop with fresh particles and HUD each time. Returns 1 if the
// window or renderer cannot be created. Arguments it does not recognise are skipped silently.
int main(int argc, char** argv) {
    std::string out;
    int frames = 1, cubes = 0, width = 1280, height = 720;
    RenderSettings settings{1.0f, 4};
    for (int i = 1; i < argc; ++i) {
        // Takes the option's value and advances i past it, so the loop does not read the value as
        // an option. It does not step beyond argv when the option comes last.
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--out")) out = next();
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--scale")) settings.render_scale = std::atof(next());
        else if (!std::strcmp(argv[i], "--msaa")) settings.msaa_samples = std::atoi(next());
        else if (!std::strcmp(argv[i], "--cubes")) cubes = std::atoi(next());
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(next(), "%dx%d", &width, &height);
    }
    std::string error;
    WindowConfig wc;
    wc.width = width;
    wc.height = height;
    // The window stays hidden, so the picture is seen through --out. With vsync off, the timing is
    // not held to the display's refresh rate.
    wc.hidden = true;
    wc.vsync = false;
    auto window = Window::create(wc, error);
    if (!window) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    RendererConfig rc;
    rc.font_regular = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
    rc.font_bold = std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    auto renderer = Renderer::create(*window, rc, error);
    if (!renderer) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("GL: %s\n", window->gl_version().c_str());

    SceneView view;
    view.camera = ViewCamera::look_at({-1.0f, 1.9f, 6.0f}, {0.5f, 1.0f, -12.0f});
    view.camera.fov_y_degrees = 65.0f;
    view.sun.direction = glm::normalize(glm::vec3(0.5f, -0.22f, 0.84f));
    view.sun.intensity = 1.5f;
    view.fog.start = 12.0f;
    view.fog.end = 95.0f;
    view.fog.colour = palette::fog_dusk;
    // The cube grid replaces the courtyard rather than adding to it, so the timing depends on the
    // requested count.
    if (cubes > 0) {
        // Frame-time probe: a grid of instanced cubes over a floor, as in a busy arena.
        add(view, MeshKind::Plane, trs({0, 0, -10}, {6, 1, 6}), palette::stone);
        // Rounding up makes the square large enough for every cube. Ten cubes give side 4, and
        // cube 9 falls in column 1, row 2, at x = (1 - 2) * 1.8 = -1.8 and z = -4 - 2 * 1.8 =
        // -7.6.
        int side = static_cast<int>(std::ceil(std::sqrt(cubes)));
        for (int i = 0; i < cubes; ++i)
            add(view, MeshKind::Box, trs({(i % side - side / 2) * 1.8f, 0.5f, -4.0f - (i / side) * 1.8f}, glm::vec3(1), 20.0f * i),
                glm::mix(palette::stone, palette::ember_orange, hash(i, 1)));
    } else {
        build_courtyard(view);
    }

    ParticleSystem particles(42);
    glm::ivec2 size = window->drawable_size();
    double total_ms = 0.0;
    // A frame count below 1 still draws one frame.
    for (int f = 0; f < std::max(frames, 1); ++f) {
        // Six bursts per simulated second, starting with frame 0, so even a single-frame run has
        // flames.
        if (f % 10 == 0) {
            particles.emit(ParticlePreset::Fire, {-4.0f, 0.0f, -15.0f}, {0, 1, 0});
            particles.emit(ParticlePreset::Fire, {3.5f, 0.0f, -15.0f}, {0, 1, 0});
            particles.emit(ParticlePreset::Smoke, {3.5f, 0.8f, -15.0f}, {0, 1, 0}, 0.3f);
        }
        if (f % 30 == 0) particles.emit(ParticlePreset::Sparks, {3.2f, 1.2f, -4.6f}, {0, 0.4f, 1});
        // Timed from the end so the burst is in mid-flight on the last frame: with 60 frames it
        // starts at f = 52 and has had 8 updates by f = 59. Runs shorter than 8 frames never show
        // it, and the dust below needs 12.
        if (f == std::max(frames, 1) - 8) particles.emit(ParticlePreset::Blood, {1.5f, 1.3f, -9.5f}, {0, 0.3f, 1});
        if (f == std::max(frames, 1) - 12) particles.emit(ParticlePreset::Dust, {-2.0f, 0.1f, -2.0f}, {0, 1, 0});
        // A fixed step ties the particles' age to the frame number, not to how fast the machine
        // draws.
        particles.update(1.0f / 60.0f);
        // The sprites are appended, so without clearing, those of earlier frames would pile up in
        // the view.
        view.particles.clear();
        particles.append_sprites(view.particles);
        UiDrawList ui;
        build_hud(ui, *renderer, size, 24);

        // The clock starts after the particle update and HUD building, so it measures rendering
        // and the swap, not scene preparation.
        auto t0 = std::chrono::steady_clock::now();
        renderer->begin_frame(size.x, size.y, settings);
        renderer->draw_scene(view);
        renderer->draw_ui(ui);
        renderer->end_frame();
        if (f + 1 == frames && !out.empty()) {
            if (!renderer->screenshot(out)) std::fprintf(stderr, "screenshot failed\n");
        }
        window->swap();
        auto t1 = std::chrono::steady_clock::now();
        // Frame 0 is left out because first-use costs would distort the mean. The divisor after
        // the loop is therefore frames - 1.
        if (f > 0) total_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    const auto& st = renderer->frame_stats();
    std::printf("%dx%d offscreen %dx%d samples %d: %d draw calls, %d instances, %d particles\n", size.x, size.y,
                renderer->offscreen_size().x, renderer->offscreen_size().y, renderer->samples_in_use(),
                st.draw_calls, st.instances, st.particles);
    // With a single frame nothing was timed, and the division would be by zero.
    if (frames > 1) std::printf("mean frame %.2f ms over %d frames\n", total_ms / (frames - 1), frames - 1);
    return 0;
}
