/*
 * Turns a UI draw list into one vertex array and a list of runs, then draws it over the default
 * framebuffer. draw walks the commands in order: quads go straight to push_quad, while text is
 * laid out into glyphs that pass through push_rim, if outlined, and push_quad. A run is a stretch
 * of vertices sharing a texture and shader variant, and each run becomes one draw call. init must
 * succeed before draw, since it builds the programs and records the vertex layout in vao_.
 */
#include "platform/render/ui_pass.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/render/shader_sources.h"

namespace ef {

UiPass::~UiPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    for (auto& [key, tex] : font_textures_) glDeleteTextures(1, &tex);
}

bool UiPass::init(GlApi api, std::string& error) {
    // The position in this table is the variant number that push_quad and push_rim store in a run,
    // so fill and rounded combined with | must land on the entry holding both defines.
    static constexpr const char* kDefines[kVariants] = {"", "#define EF_UI_FILL\n", "#define EF_UI_ROUNDED\n",
                                                        "#define EF_UI_FILL\n#define EF_UI_ROUNDED\n",
                                                        "#define EF_UI_RIM\n"};
    for (unsigned v = 0; v < kVariants; ++v)
        if (!programs_[v].build(api, shaders::kUiVertex, shaders::kUiFragment, error, kDefines[v])) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    const struct {
        GLuint loc;
        GLint n;
        std::size_t offset;
    } attrs[] = {{0, 2, offsetof(Vertex, pos)},   {1, 2, offsetof(Vertex, uv)},   {2, 4, offsetof(Vertex, colour)},
                 {3, 2, offsetof(Vertex, local)}, {4, 4, offsetof(Vertex, fill)}, {5, 3, offsetof(Vertex, shape)}};
    for (const auto& a : attrs) {
        glEnableVertexAttribArray(a.loc);
        // The VAO remembers vbo_ with each pointer, so draw can reallocate the buffer's storage
        // later without setting the layout again.
        glVertexAttribPointer(a.loc, a.n, GL_FLOAT, GL_FALSE, stride, (void*)a.offset);
    }
    glBindVertexArray(0);
    return true;
}

unsigned UiPass::font_texture(const FontAtlas& font, int face, int bake_size) {
    auto key = std::make_pair(face, bake_size);
    auto it = font_textures_.find(key);
    // This early return also matters because the pixels were released after the first upload; a
    // second upload for the same key would have none to read.
    if (it != font_textures_.end()) return it->second;
    const auto& baked = font.baked(bake_size);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.width, baked.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 baked.alpha.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The GPU holds the only copy needed from here on.
    font.release_pixels(bake_size);
    font_textures_.emplace(key, tex);
    return tex;
}

void UiPass::push_quad(const UiQuad& q, unsigned texture, bool alpha_texture) {
    if (q.rect.z <= 0.0f || q.rect.w <= 0.0f) return;
    const glm::vec4 fill(static_cast<float>(q.fill), q.fill_amount, q.fill_reversed ? 1.0f : 0.0f,
                         alpha_texture ? 1.0f : 0.0f);
    // The radius is capped at half the shorter side: a 100x20 rect asking for 30 gets 10 and
    // becomes a capsule.
    const glm::vec3 shape(q.rect.z, q.rect.w, std::min(q.corner_radius, 0.5f * std::min(q.rect.z, q.rect.w)));
    const unsigned variant = (q.fill != UiFill::None ? kFill : 0u) | (shape.z > 0.0f ? kRounded : 0u);
    // Only the last run can be extended, because later commands must paint over earlier ones. Ten
    // quads in a row with the same texture and variant make one run of 60 vertices.
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().variant != variant)
        runs_.push_back({texture, variant, static_cast<int>(vertices_.size()), 0});
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
    auto v = [&](float x, float y, float u, float vv, float lx, float ly) {
        vertices_.push_back({{x, y}, {u, vv}, q.colour, {lx, ly}, fill, shape});
    };
    // uv.y is v0 at the bottom edge, v1 at the top edge.
    v(x0, y0, q.uv.x, q.uv.y, 0, 0);
    v(x1, y0, q.uv.z, q.uv.y, 1, 0);
    v(x1, y1, q.uv.z, q.uv.w, 1, 1);
    v(x0, y0, q.uv.x, q.uv.y, 0, 0);
    v(x1, y1, q.uv.z, q.uv.w, 1, 1);
    v(x0, y1, q.uv.x, q.uv.w, 0, 1);
    runs_.back().count += 6;
}

void UiPass::push_rim(const FontAtlas::GlyphQuad& g, unsigned texture, float reach, const glm::vec4& colour) {
    const glm::vec4 r = g.rect;
    if (r.z <= 0.0f || r.w <= 0.0f) return;
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().variant != kRim)
        runs_.push_back({texture, kRim, static_cast<int>(vertices_.size()), 0});
    // The quad grows by the reach on every side; uv grows with it at the glyph's texels per pixel.
    const glm::vec2 uv_per_px((g.uv.z - g.uv.x) / r.z, (g.uv.w - g.uv.y) / r.w);
    // Here the reach must be positive whichever way the uv runs, while the corner uvs below keep
    // the sign so they grow outwards. A glyph 10 px wide with u from 0.20 to 0.25 has 0.005 per
    // pixel; a reach of 2 gives u0 = 0.19 and u1 = 0.26.
    const glm::vec2 reach_uv = reach * glm::abs(uv_per_px);
    const float x0 = r.x - reach, y0 = r.y - reach, x1 = r.x + r.z + reach, y1 = r.y + r.w + reach;
    const float u0 = g.uv.x - reach * uv_per_px.x, u1 = g.uv.z + reach * uv_per_px.x;
    const float v0 = g.uv.y - reach * uv_per_px.y, v1 = g.uv.w + reach * uv_per_px.y;
    const glm::vec3 shape(reach_uv, 0.0f);
    // The fill slot carries the glyph's original uv box, not the grown one, so the shader can
    // count taps outside it as empty and not pick up neighbouring glyphs in the atlas.
    auto v = [&](float x, float y, float u, float vv) { vertices_.push_back({{x, y}, {u, vv}, colour, {0, 0}, g.uv, shape}); };
    v(x0, y0, u0, v0);
    v(x1, y0, u1, v0);
    v(x1, y1, u1, v1);
    v(x0, y0, u0, v0);
    v(x1, y1, u1, v1);
    v(x0, y1, u0, v1);
    runs_.back().count += 6;
}

void UiPass::draw(const UiDrawList& list, glm::ivec2 viewport, TextureRegistry& textures,
                  const FontAtlas& regular, const FontAtlas& bold, FrameStats& stats) {
    vertices_.clear();
    runs_.clear();
    for (const auto& cmd : list.commands) {
        if (const auto* q = std::get_if<UiQuad>(&cmd)) {
            push_quad(*q, textures.gl_name(q->texture), false);
            // Counts quad commands only; glyphs and rims are not included.
            ++stats.ui_quads;
            continue;
        }
        const auto& t = std::get<UiText>(cmd);
        const FontAtlas& font = t.bold && bold.loaded() ? bold : regular;
        if (!font.loaded() || t.text.empty()) continue;
        const int bake = font.bake_size_for(t.pixel_size);
        // The face follows the font really used, so bold text that fell back to regular shares the
        // regular texture.
        const unsigned tex = font_texture(font, &font == &bold ? 1 : 0, bake);
        std::vector<FontAtlas::GlyphQuad>& glyphs = glyphs_;
        glyphs.clear();
        font.layout(t.text, t.pixel_size, t.rect, static_cast<int>(t.halign), static_cast<int>(t.valign),
                    [&](const FontAtlas::GlyphQuad& g) { glyphs.push_back(g); });
        if (t.outline_px > 0.0f) {
            // Every glyph's rim before any glyph, so no rim covers a neighbour; its alpha follows
            // the text's (fades fade both).
            glm::vec4 rim = t.outline_colour;
            rim.a *= t.colour.a;
            for (const auto& g : glyphs) push_rim(g, tex, t.outline_px, rim);
        }
        for (const auto& g : glyphs) {
            UiQuad gq;
            gq.rect = g.rect;
            gq.uv = g.uv;
            gq.colour = t.colour;
            push_quad(gq, tex, true);
        }
    }
    if (vertices_.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so that coverage accumulates: 0.5 over an opaque target
    // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniform values belong to a program, so every variant needs its own copy of the viewport.
    for (GlProgram& p : programs_) {
        p.use();
        p.set("u_viewport", glm::vec2(viewport));
        p.set("u_tex", 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // Doubling keeps reallocation rare when the UI grows step by step.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Passing null gives the buffer new storage each frame, so the driver need not wait for draws
    // still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    // No run has this value, so the first one always binds its program, whichever the loop above
    // left current.
    unsigned used = kVariants;
    for (const Run& r : runs_) {
        if (r.variant != used) programs_[r.variant].use();
        used = r.variant;
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats.draw_calls;
    }
    glBindVertexArray(0);
    // Only blending is put back; the depth test and culling stay off, so a later pass that needs
    // them has to enable them.
    glDisable(GL_BLEND);
}

}  // namespace ef
