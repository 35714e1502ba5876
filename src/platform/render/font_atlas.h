#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

// One font face rasterised lazily into one alpha atlas per pixel size.
// CPU only; the caller uploads `BakedFont::alpha` to the GPU.
class FontAtlas {
public:
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;  // atlas texels
        float xoff, yoff, xoff2, yoff2, xadvance;  // baked pixels, y down
    };
    struct BakedFont {
        int pixel_size = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;
        std::map<std::uint32_t, Glyph> glyphs;
        float ascent = 0, descent = 0, line_gap = 0;  // baked pixels, descent negative
    };
    // A screen quad in y-up pixels with its atlas uv (v grows downward in the atlas).
    struct GlyphQuad {
        glm::vec4 rect;  // x, y, w, h
        glm::vec4 uv;    // u0, v0 (bottom edge), u1, v1 (top edge)
    };

    FontAtlas();
    ~FontAtlas();
    // Refuses (false, `error`) anything but an intact TrueType file; the atlas is unchanged then.
    bool load(const std::filesystem::path& ttf, std::string& error);
    // The face built into the program, for when the files on disk are damaged.
    void load_builtin();
    bool loaded() const { return !file_.empty(); }

    // Atlas size used for `px`; sizes above the largest bake are scaled from it.
    int bake_size_for(float px) const;
    const BakedFont& baked(int bake_size) const;
    // Whether `bake_size` is baked already (baked() then costs a look-up).
    bool has_baked(int bake_size) const { return cache_.count(bake_size) != 0; }
    // Rasterises one size without keeping it: reads the face only, so other threads may bake
    // other sizes at the same time (while nothing loads a face). adopt() keeps the result.
    BakedFont bake(int bake_size) const;
    // Keeps a size baked elsewhere; one already baked here stays as it is.
    void adopt(BakedFont baked) const;
    // Frees the atlas pixels of one size once they are on the GPU; its glyph metrics stay, and the
    // pixels are not made again (baked() then returns the size without them).
    void release_pixels(int bake_size) const;

    glm::vec2 measure(std::string_view utf8, float px) const;
    // Emits glyph quads for text aligned in `rect` (y-up). halign/valign: 0 start, 1 centre, 2 end
    // (valign 0 = top).
    // A borrowed callable: unlike std::function it never allocates, so text costs nothing per frame.
    class GlyphSink {
    public:
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, GlyphSink>>>
        GlyphSink(F&& f)  // NOLINT: converts from any callable on purpose
            : obj_(const_cast<void*>(static_cast<const void*>(&f))),
              call_([](void* o, const GlyphQuad& q) { (*static_cast<std::remove_reference_t<F>*>(o))(q); }) {}
        void operator()(const GlyphQuad& q) const { call_(obj_, q); }

    private:
        void* obj_;
        void (*call_)(void*, const GlyphQuad&);
    };
    void layout(std::string_view utf8, float px, const glm::vec4& rect, int halign, int valign,
                GlyphSink emit) const;

private:
    bool load_bytes(std::vector<unsigned char> data, std::string& error);
    struct Face;
    std::vector<unsigned char> file_;
    std::unique_ptr<Face> face_;
    mutable std::map<int, BakedFont> cache_;
};

// Decodes one UTF-8 code point and advances `i`; malformed bytes yield U+FFFD.
std::uint32_t next_code_point(std::string_view s, size_t& i);

}  // namespace ef
