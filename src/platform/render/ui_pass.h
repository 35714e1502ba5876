#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/gl_program.h"
#include "platform/render/texture_registry.h"
#include "platform/render/ui_types.h"

namespace ef {

// Batches a UiDrawList into one vertex stream drawn in runs of equal texture,
// keeping painter's order.
class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool init(GlApi api, std::string& error);
    void draw(const UiDrawList& list, glm::ivec2 viewport, TextureRegistry& textures,
              const FontAtlas& regular, const FontAtlas& bold, FrameStats& stats);

private:
    struct Vertex {
        glm::vec2 pos, uv;
        glm::vec4 colour;
        glm::vec2 local;
        glm::vec4 fill;
        glm::vec3 shape;
    };
    // Shader variants: bit 0 fill modes, bit 1 rounded corners; kRim a text's rim.
    enum Variant : unsigned { kPlain = 0, kFill = 1, kRounded = 2, kRim = 4, kVariants = 5 };
    struct Run {
        unsigned texture;
        unsigned variant;
        int first, count;
    };
    void push_quad(const UiQuad& q, unsigned texture, bool alpha_texture);
    // One glyph's rim, `reach` pixels out, in `colour`.
    void push_rim(const FontAtlas::GlyphQuad& g, unsigned texture, float reach, const glm::vec4& colour);
    unsigned font_texture(const FontAtlas& font, int face, int bake_size);

    std::array<GlProgram, kVariants> programs_;
    unsigned vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<FontAtlas::GlyphQuad> glyphs_;  // one text's, kept for its storage
    std::map<std::pair<int, int>, unsigned> font_textures_;  // (face, bake size) -> GL texture
};

}  // namespace ef
