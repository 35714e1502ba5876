/*
 * Runs a frame from plain scene and UI data, tying together the render passes, fonts, textures and
 * off-screen target. begin_frame picks where the scene goes: straight into the window, or into a
 * target that is copied over before the UI is drawn. Flags in the shared Impl enforce the order,
 * so calls outside a frame draw nothing and the copy happens once. Text sizes can bake on a worker
 * meanwhile, and the methods that use the fonts first wait for it and take in its results.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/render/font_atlas.h"
#include "platform/render/render_target.h"
#include "platform/render/scene_pass.h"
#include "platform/render/view_model_pass.h"
#include "platform/render/texture_registry.h"
#include "platform/render/ui_pass.h"

namespace ef {

struct Renderer::Impl {
    TextureRegistry textures;
    FontAtlas regular, bold;
    ScenePass scene;
    ViewModelPass view_model;
    UiPass ui;
    RenderTarget target;
    FrameStats stats;
    glm::ivec2 window_size{0};
    float scale = 1.0f;
    int max_target_size = 4096;
    int max_samples = 0;
    bool software = false;
    bool window_has_depth = false;
    // The scene is drawn into the window itself: full size, no multisampling.
    bool direct = false;
    // in_frame gates drawing, scene_drawn tells a finished picture from none at all, and presented
    // stops a second copy, which would wipe out UI already drawn.
    bool in_frame = false, scene_drawn = false, presented = false;
    // Text sizes baking on a worker (prepare_ui); whoever touches a font next takes them in.
    struct Bake {
        // Points at one of Impl's own faces; Impl stays put on the heap, so the pointer holds
        // while the worker runs.
        const FontAtlas* font = nullptr;
        int size = 0;
        FontAtlas::BakedFont baked;
    };
    static constexpr std::size_t kMaxBakes = 16;
    std::array<Bake, kMaxBakes> bakes;
    std::size_t bake_count = 0;
    std::future<void> baking;  // after what it writes: it is waited for before they go

    // Blocks until the worker is done, then hands each result to its face. get() leaves the future
    // invalid, so further calls return at once until another batch starts.
    void adopt_bakes() {
        if (!baking.valid()) return;
        baking.get();
        for (std::size_t i = 0; i < bake_count; ++i) bakes[i].font->adopt(std::move(bakes[i].baked));
        bake_count = 0;
    }

    void bind_scene_target() {
        if (!direct) {
            target.bind_for_drawing();
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window_size.x, window_size.y);
    }

    void present_scene() {
        if (presented) return;
        presented = true;
        if (scene_drawn && direct) return;
        if (scene_drawn) {
            target.present(window_size);
            return;
        }
        // No scene this frame: the window is cleared to black so that the UI does not land on
        // leftover contents.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window_size.x, window_size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(const Window& window, const RendererConfig& config,
                                           std::string& error) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->impl_;
    // The font files are read and checked on a worker while the GL set-up below runs: neither
    // needs the other, and both are on the way to the first picture. The warnings wait for the
    // caller's thread.
    auto fonts = std::async(std::launch::async, [&m, &config] {
        std::vector<std::string> warnings;
        std::string font_error;
        // The two faces fail differently: regular must always exist, so it falls back to the
        // built-in one, while a missing bold is handled later by checking loaded() wherever a face
        // is chosen.
        if (!m.regular.load(config.font_regular, font_error)) {
            warnings.push_back(font_error + "; using the built-in font");
            m.regular.load_builtin();
        }
        if (!config.font_bold.empty() && !m.bold.load(config.font_bold, font_error))
            warnings.push_back(font_error + "; bold text uses the regular face");
        return warnings;
    });
    // An early return below waits for the worker (the future's destructor) before `r` goes.
    if (!m.scene.init(window.api(), config.shadow_map_size, error)) return nullptr;
    if (!m.view_model.init(window.api(), error)) return nullptr;
    if (!m.ui.init(window.api(), error)) return nullptr;
    // Joins the worker, so the faces are ready before create returns and config, captured by
    // reference, is no longer in use.
    for (const std::string& w : fonts.get())
        if (config.warn) config.warn(w);
    GLint max_rb = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_rb);
    // If the query gives nothing useful, the default limit of 4096 stays.
    if (max_rb > 0) m.max_target_size = max_rb;
    glGetIntegerv(GL_MAX_SAMPLES, &m.max_samples);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a string_view must not be built from.
    m.software = is_software_renderer(name ? name : "");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Starts at 0, so if the query fails the window counts as having no usable depth and scenes
    // take the off-screen path.
    GLint depth_bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
    // The pre-pass and the lit pass compare equal depths: both need the same 24-bit buffer.
    m.window_has_depth = glGetError() == GL_NO_ERROR && depth_bits >= 24;
    return r;
}

bool Renderer::is_software_renderer(std::string_view gl_renderer) {
    for (std::string_view word : {"llvmpipe", "softpipe", "swrast"})
        if (gl_renderer.find(word) != std::string_view::npos) return true;
    return false;
}

bool Renderer::software() const { return impl_->software; }

int Renderer::preferred_samples() const {
    if (impl_->software) return 0;
    // A driver limit of 3 gives 2 samples, and a limit of 1 gives none.
    return normalise_samples(std::min(4, impl_->max_samples));
}

float Renderer::clamp_render_scale(float scale) {
    // clamp would let NaN through, and it would then reach the size arithmetic in begin_frame.
    if (!std::isfinite(scale)) return 1.0f;
    return std::clamp(scale, 0.1f, 2.0f);
}

int Renderer::normalise_samples(int samples) { return samples >= 4 ? 4 : samples >= 2 ? 2 : 0; }

void Renderer::begin_frame(int drawable_w, int drawable_h, const RenderSettings& settings) {
    Impl& m = *impl_;
    // A minimised window can report zero, and GL buffers need at least one pixel each way.
    m.window_size = {std::max(drawable_w, 1), std::max(drawable_h, 1)};
    m.scale = clamp_render_scale(settings.render_scale);
    // A 1920x1080 window at scale 0.5 gives 960x540.
    glm::ivec2 size(std::lround(m.window_size.x * m.scale), std::lround(m.window_size.y * m.scale));
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(m.max_target_size));
    const int samples = normalise_samples(settings.msaa_samples);
    // Sizes are compared after rounding and clamping, so a scale that rounds to the window's own
    // size also draws directly. The off-screen target is then left as it was, and the size and
    // sample getters must check direct before asking it.
    m.direct = m.window_has_depth && samples == 0 && size == m.window_size;
    if (!m.direct) m.target.ensure(size, samples);
    m.stats = {};
    m.in_frame = true;
    m.scene_drawn = m.presented = false;
}

void Renderer::draw_scene(const SceneView& view) {
    Impl& m = *impl_;
    if (!m.in_frame || m.presented) return;  // the scene sits under the UI, never over it
    const glm::ivec2 size = m.direct ? m.window_size : m.target.size();
    // The target is bound through a callback, which lets the scene pass choose the moment instead
    // of having it bound up front.
    m.scene.draw(view, size, m.textures, m.stats, [&] { m.bind_scene_target(); });
    m.view_model.draw(view, size, m.textures, m.stats);
    m.scene_drawn = true;
}

void Renderer::prepare_ui(const UiDrawList& list) {
    Impl& m = *impl_;
    // The previous batch must be finished first: its slots and count are about to be reused.
    m.adopt_bakes();
    for (const auto& cmd : list.commands) {
        const auto* t = std::get_if<UiText>(&cmd);
        if (!t || t->text.empty()) continue;
        // Must match the choice made in measure_text, or text would be measured with one face and
        // baked for another.
        const FontAtlas& font = t->bold && m.bold.loaded() ? m.bold : m.regular;
        if (!font.loaded()) continue;
        const int size = font.bake_size_for(t->pixel_size);
        if (font.has_baked(size)) continue;
        bool listed = false;
        for (std::size_t i = 0; i < m.bake_count && !listed; ++i)
            listed = m.bakes[i].font == &font && m.bakes[i].size == size;
        // Each face and size pair is listed once, so regular and bold at the same size take two
        // slots. Once all 16 are taken, further sizes are not baked ahead.
        if (!listed && m.bake_count < Impl::kMaxBakes) m.bakes[m.bake_count++] = {&font, size, {}};
    }
    if (m.bake_count == 0) return;
    // Nothing loads a face mid-frame, and sizes already baked are not touched: the worker only
    // reads the faces while the scene pass runs.
    m.baking = std::async(std::launch::async, [&m] {
        // The worker owns the slots and the count until adopt_bakes has waited for it; nothing
        // else may write them before then.
        for (std::size_t i = 0; i < m.bake_count; ++i) m.bakes[i].baked = m.bakes[i].font->bake(m.bakes[i].size);
    });
}

void Renderer::draw_ui(const UiDrawList& list) {
    Impl& m = *impl_;
    // Comes before the frame check, so a batch is collected even when nothing will be drawn.
    m.adopt_bakes();
    if (!m.in_frame) return;
    // The UI goes into the window at full resolution, so the scene has to be there first. Later
    // draw_ui calls in the frame skip this and add on top.
    m.present_scene();
    m.ui.draw(list, m.window_size, m.textures, m.regular, m.bold, m.stats);
}

void Renderer::end_frame() {
    Impl& m = *impl_;
    if (!m.in_frame) return;
    // Does the copy, or the black clear, for frames in which draw_ui was never called.
    m.present_scene();
    m.in_frame = false;
}

bool Renderer::finish_setup(std::string& error) {
    // Stops at the first failure, so error comes from the scene pass and the view model is not
    // tried.
    return impl_->scene.finish_setup(error) && impl_->view_model.finish_setup(error);
}

void Renderer::finish() { glFinish(); }

void Renderer::flush() { glFlush(); }

TextureId Renderer::create_texture(const std::uint8_t* rgba, int w, int h, bool nearest) {
    return impl_->textures.create(rgba, w, h, nearest);
}
void Renderer::destroy_texture(TextureId id) { impl_->textures.destroy(id); }
TextureId Renderer::builtin_sprite(BuiltinSprite sprite) { return impl_->textures.builtin(sprite); }

glm::vec2 Renderer::measure_text(std::string_view utf8, float pixel_size, bool bold) const {
    // May wait for the worker, so measuring right after prepare_ui gives up the time the baking
    // was meant to save.
    impl_->adopt_bakes();
    const FontAtlas& f = bold && impl_->bold.loaded() ? impl_->bold : impl_->regular;
    return f.measure(utf8, pixel_size);
}

// Before the first begin_frame this is 0x0, the size of a target not yet built.
glm::ivec2 Renderer::offscreen_size() const { return impl_->direct ? impl_->window_size : impl_->target.size(); }
int Renderer::samples_in_use() const { return impl_->direct ? 0 : impl_->target.samples(); }
bool Renderer::draws_into_window() const { return impl_->direct; }
float Renderer::render_scale_in_use() const { return impl_->scale; }
const FrameStats& Renderer::frame_stats() const { return impl_->stats; }

std::vector<std::uint8_t> Renderer::read_pixels(int& w, int& h) const {
    w = impl_->window_size.x;
    h = impl_->window_size.y;
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    // Reads the back buffer, whose contents are undefined once the window has swapped.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up.
    const size_t row = static_cast<size_t>(w) * 4;
    // Swaps row y with row h - 1 - y up to the middle: with h = 5, rows 0 and 4 and rows 1 and 3
    // trade places, and row 2 stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(px.begin() + y * row, px.begin() + (y + 1) * row, px.begin() + (h - 1 - y) * row);
    return px;
}

bool Renderer::screenshot(const std::filesystem::path& png) const {
    int w = 0, h = 0;
    auto px = read_pixels(w, h);
    // The size is zero until a first frame has begun.
    if (w <= 0 || h <= 0) return false;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window has no meaningful alpha
    return stbi_write_png(png.string().c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace ef
