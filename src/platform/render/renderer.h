#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"
#include "platform/render/ui_types.h"
#include "platform/render/window.h"

namespace ef {

struct RendererConfig {
    std::filesystem::path font_regular;  // e.g. assets/fonts/DejaVuSans.ttf
    std::filesystem::path font_bold;     // optional; bold text falls back to regular
    // Three maps of this side (the still casters', and two that frames with movers take in turn).
    int shadow_map_size = 1216;
    // Told one line per font file that could not be used (the built-in face stands in).
    std::function<void(const std::string&)> warn;
};

// Draws plain-data scenes and UI lists with the window's GL context.
// Must be destroyed before its Window. A frame is:
//   begin_frame -> draw_scene (optional) -> draw_ui (optional) -> end_frame -> [screenshot] -> Window::swap
class Renderer {
public:
    static std::unique_ptr<Renderer> create(const Window& window, const RendererConfig& config,
                                            std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sizes the off-screen target from the drawable size and settings; cheap when unchanged.
    void begin_frame(int drawable_w, int drawable_h, const RenderSettings& settings);
    void draw_scene(const SceneView& view);
    // Starts baking, on a worker, the text sizes `list` shows that no frame has shown yet, so a
    // new screen's fonts are ready while its scene draws. Optional; call before draw_scene.
    void prepare_ui(const UiDrawList& list);
    // Over the 3D picture at full window resolution, in list order.
    void draw_ui(const UiDrawList& list);
    void end_frame();
    // Builds and checks the shader programs create() leaves for first use (the mesh variants with
    // every feature and with none, particles, the view model), so a shader the driver refuses
    // still shows at start. Call once, after the first picture: that picture needs none of them.
    bool finish_setup(std::string& error);
    // Waits until the GPU has drawn everything issued (for measuring, never in play).
    void finish();
    // Hands everything issued to the GPU without waiting: it draws while the caller readies the
    // next frame, and the swap that follows waits for less.
    void flush();

    TextureId create_texture(const std::uint8_t* rgba, int w, int h, bool nearest);
    void destroy_texture(TextureId id);
    TextureId builtin_sprite(BuiltinSprite sprite);

    glm::vec2 measure_text(std::string_view utf8, float pixel_size, bool bold = false) const;

    // The size the 3D picture is drawn at (the window's when it is drawn straight into it).
    glm::ivec2 offscreen_size() const;
    int samples_in_use() const;
    // True when this frame's scene goes straight into the window (full size, no multisampling).
    bool draws_into_window() const;
    float render_scale_in_use() const;
    const FrameStats& frame_stats() const;

    // Reads the finished window picture (after end_frame, before swap).
    // Rows are top-down RGBA, as in image files.
    std::vector<std::uint8_t> read_pixels(int& w, int& h) const;
    bool screenshot(const std::filesystem::path& png) const;

    // The starting sample count for this device: none on a software rasteriser, where 4x costs
    // about a third of a frame, else 4 (or the most the device offers).
    int preferred_samples() const;
    // True when GL_RENDERER names a CPU rasteriser.
    static bool is_software_renderer(std::string_view gl_renderer);
    // True when this context's GL_RENDERER does.
    bool software() const;

    static float clamp_render_scale(float scale);
    static int normalise_samples(int samples);  // 0, 2 or 4

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ef
