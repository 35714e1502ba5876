/*
 * Turns a TrueType face into one alpha image per whole pixel size and lays out UTF-8 text as quads
 * into it. Font bytes enter through load_bytes(), which has them checked before stb_truetype
 * parses them. measure() and layout() round the wanted height to a bake size, fetch it through
 * baked(), which rasterises on first use, and scale the baked metrics to the exact height. The
 * images live in cache_, which is mutable so that const calls can fill it; nothing locks it,
 * whereas bake() leaves it alone and can run elsewhere.
 */
#include "platform/render/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/render/font_check.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace ef {

// Defined here to keep stb out of the header. This is also why the constructor and destructor are
// in this file: unique_ptr needs the complete type to destroy it.
struct FontAtlas::Face {
    stbtt_fontinfo info{};
};

extern const unsigned char kBuiltinFont[];
extern const std::size_t kBuiltinFont_size;

namespace {

constexpr std::size_t kMaxFontBytes = std::size_t{32} << 20;
// Smaller text is drawn from the 6 px atlas, scaled down.
constexpr int kMinBake = 6;
constexpr int kMaxBake = 96;  // larger text scales this atlas; still crisp at 64 px

// Baked in addition to 32..255. A character outside both sets is drawn as '?'. 0xFFFD is here
// because next_code_point() returns it for malformed input.
const int kExtraCodePoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x25B2,
                                0x25BC, 0x2605, 0xFFFD};

}  // namespace

// Needs i < s.size() on entry and always moves i by at least one byte, so loops over a line end.
// The bytes E2 82 AC give 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is 0x20AC.
std::uint32_t next_code_point(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte: 5 for a two-byte sequence, 4 for three, 3 for four.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed and starts the next character: E2 41
        // gives U+FFFD and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

FontAtlas::FontAtlas() : face_(std::make_unique<Face>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::filesystem::path& ttf, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ttf, ec)) {
        error = "cannot open font " + ttf.string() + (std::filesystem::exists(ttf, ec) ? ": not a regular file" : "");
        return false;
    }
    const auto size = std::filesystem::file_size(ttf, ec);
    if (ec || size > kMaxFontBytes) {
        error = "font " + ttf.string() + " is larger than " + std::to_string(kMaxFontBytes) + " bytes";
        return false;
    }
    std::ifstream in(ttf, std::ios::binary);
    if (!in) {
        error = "cannot open font " + ttf.string();
        return false;
    }
    // Read at its size: grown by doubling, the buffer kept up to twice the file for the whole run.
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken sets the fail bit here, so a part-filled buffer
    // is never used.
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        error = "cannot read font " + ttf.string();
        return false;
    }
    if (!load_bytes(std::move(data), error)) {
        error = "not a usable TrueType font: " + ttf.string() + ": " + error;
        return false;
    }
    return true;
}

void FontAtlas::load_builtin() {
    std::string error;
    // Copied, because load_bytes() takes ownership of its bytes and the face keeps pointing into
    // them.
    load_bytes(std::vector<unsigned char>(kBuiltinFont, kBuiltinFont + kBuiltinFont_size), error);
}

bool FontAtlas::load_bytes(std::vector<unsigned char> data, std::string& error) {
    // The rasteriser reads the file unchecked; only a font that passed the check reaches it.
    if (data.size() > kMaxFontBytes || !check_truetype(data.data(), data.size(), error)) return false;
    if (!stbtt_InitFont(&face_->info, data.data(), 0)) {
        error = "rejected by the rasteriser";
        return false;
    }
    file_ = std::move(data);
    // stbtt keeps a pointer into the file bytes; re-init now that they moved.
    stbtt_InitFont(&face_->info, file_.data(), 0);
    // These images belong to the former face. Clearing them also ends the life of every reference
    // that baked() has returned.
    cache_.clear();
    return true;
}

int FontAtlas::bake_size_for(float px) const {
    // 17.4 bakes at 17, 3 at 6 and 200 at 96; layout then scales the last by 200 / 96, about 2.08.
    return std::clamp(static_cast<int>(std::lround(px)), kMinBake, kMaxBake);
}

// The reference stays good while other sizes are added, since map nodes do not move. A bake that
// failed is kept as well, with width 0, and is not tried again.
const FontAtlas::BakedFont& FontAtlas::baked(int bake_size) const {
    auto it = cache_.find(bake_size);
    if (it != cache_.end()) return it->second;
    return cache_.emplace(bake_size, bake(bake_size)).first->second;
}

void FontAtlas::adopt(BakedFont baked) const {
    const int size = baked.pixel_size;
    // try_emplace does not replace an existing entry, so references already handed out for that
    // size keep their contents.
    cache_.try_emplace(size, std::move(baked));
}

FontAtlas::BakedFont FontAtlas::bake(int bake_size) const {
    BakedFont bf;
    // Set before any early return, because callers divide by it even when the bake failed. A width
    // of 0 is the sign of failure.
    bf.pixel_size = bake_size;
    if (!loaded()) return bf;

    // Only code points the face has: stb reports failure for skipped ones, which
    // would hide a genuine out-of-space result.
    std::vector<int> code_points;
    // Glyph index 0 stands for a character the face lacks.
    for (int cp = 32; cp < 256; ++cp)
        if (stbtt_FindGlyphIndex(&face_->info, cp) != 0) code_points.push_back(cp);
    for (int cp : kExtraCodePoints)
        if (stbtt_FindGlyphIndex(&face_->info, cp) != 0) code_points.push_back(cp);
    std::vector<stbtt_packedchar> chars(code_points.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(bake_size);
    range.array_of_unicode_codepoints = code_points.data();
    range.num_chars = static_cast<int>(code_points.size());
    range.chardata_for_range = chars.data();

    // Small sizes get 2x horizontal oversampling for smoother stems.
    const unsigned oversample = bake_size <= 32 ? 2 : 1;
    // Each size is tried by packing the glyph boxes alone; only the size they fit is rasterised
    // (packing and drawing in one call drew every glyph again for each size that was too small).
    // Half-height steps between the squares: the texture is the only copy kept, so its area is
    // what the atlas costs.
    std::vector<stbrp_rect> rects(code_points.size());
    for (int step = 0; step < 9; ++step) {
        // The area doubles at each step: 256x256, 512x256, 512x512, 1024x512, up to 4096x4096 at
        // step 8.
        const int width = 256 << ((step + 1) / 2), height = 256 << (step / 2);
        stbtt_pack_context pc;
        // No pixel buffer yet, as only boxes are placed. The padding of 1 keeps a texel between
        // neighbours, so filtered sampling does not pick up the next glyph.
        if (!stbtt_PackBegin(&pc, nullptr, width, height, 0, 1, nullptr)) break;
        // Must come before the boxes are gathered, because oversampling widens them.
        stbtt_PackSetOversampling(&pc, oversample, 1);
        const int n = stbtt_PackFontRangesGatherRects(&pc, &face_->info, &range, 1, rects.data());
        stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
        bool fits = true;
        for (int i = 0; i < n; ++i) fits = fits && rects[static_cast<size_t>(i)].was_packed;
        if (!fits) {
            stbtt_PackEnd(&pc);
            continue;
        }
        std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height, 0);
        // The context began without a buffer, so it gets one just before drawing. The vector's
        // zero fill supplies the blank background.
        pc.pixels = pixels.data();
        const int ok = stbtt_PackFontRangesRenderIntoRects(&pc, &face_->info, &range, 1, rects.data());
        stbtt_PackEnd(&pc);
        if (!ok) continue;
        bf.width = width;
        bf.height = height;
        bf.alpha = std::move(pixels);
        break;
    }
    if (bf.width == 0) return bf;
    // chars runs parallel to code_points, as both were given to the same range.
    for (size_t k = 0; k < code_points.size(); ++k) {
        const auto& c = chars[k];
        bf.glyphs[static_cast<std::uint32_t>(code_points[k])] =
            Glyph{c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance};
    }

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    // This scale makes ascent minus descent equal the bake size. With 1500 and -500 font units at
    // 20 px it is 0.01, giving an ascent of 15 and a descent of -5.
    float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(bake_size));
    bf.ascent = ascent * scale;
    bf.descent = descent * scale;
    bf.line_gap = gap * scale;
    return bf;
}

void FontAtlas::release_pixels(int bake_size) const {
    auto it = cache_.find(bake_size);
    // Swapping with an empty vector returns the memory, which clear() would keep. Width and height
    // stay, since layout() needs them for the uv values.
    if (it != cache_.end()) std::vector<std::uint8_t>().swap(it->second.alpha);
}

namespace {

// Returns null when the face lacks '?' too; callers then skip the character. The pointer is into
// `bf` and lives as long as it.
const FontAtlas::Glyph* find_glyph(const FontAtlas::BakedFont& bf, std::uint32_t cp) {
    auto it = bf.glyphs.find(cp);
    if (it == bf.glyphs.end()) it = bf.glyphs.find('?');
    return it == bf.glyphs.end() ? nullptr : &it->second;
}

// Calls f(line) for each '\n'-separated line, the last one even when empty.
template <class F>
void for_each_line(std::string_view s, F&& f) {
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        // i runs one past the end so that the last line is delivered by the same branch: "a\nb"
        // gives "a" and then "b".
        if (i == s.size() || s[i] == '\n') {
            f(s.substr(start, i - start));
            start = i + 1;
        }
    }
}

// Must agree with for_each_line(): empty text is one line, and a trailing newline adds an empty
// one.
size_t line_count(std::string_view s) {
    size_t n = 1;
    for (char c : s) n += c == '\n';
    return n;
}

float line_width(const FontAtlas::BakedFont& bf, std::string_view line, float scale) {
    float w = 0.0f;
    for (size_t i = 0; i < line.size();) {
        if (const auto* g = find_glyph(bf, next_code_point(line, i))) w += g->xadvance;
    }
    return w * scale;
}

}  // namespace

glm::vec2 FontAtlas::measure(std::string_view utf8, float px) const {
    if (!loaded() || px <= 0.0f) return {0.0f, 0.0f};
    const BakedFont& bf = baked(bake_size_for(px));
    float scale = px / bf.pixel_size;
    float w = 0.0f;
    for_each_line(utf8, [&](std::string_view line) { w = std::max(w, line_width(bf, line, scale)); });
    float line_h = (bf.ascent - bf.descent + bf.line_gap) * scale;
    // The line gap counts between lines but not after the last. With ascent 15, descent -5, gap 2
    // and scale 1, three lines take 2 * 22 + 20 = 64.
    float h = (line_count(utf8) - 1) * line_h + (bf.ascent - bf.descent) * scale;
    return {w, h};
}

void FontAtlas::layout(std::string_view utf8, float px, const glm::vec4& rect, int halign, int valign,
                       GlyphSink emit) const {
    if (!loaded() || px <= 0.0f) return;
    const BakedFont& bf = baked(bake_size_for(px));
    if (bf.width == 0) return;
    const float scale = px / bf.pixel_size;
    const float line_h = (bf.ascent - bf.descent + bf.line_gap) * scale;
    const float block_h = (line_count(utf8) - 1) * line_h + (bf.ascent - bf.descent) * scale;
    const float top = rect.y + rect.w;
    // y grows upward, so the block hangs down from block_top. In a rect with y 0 and height 100, a
    // block of 20 starts at 100, 60 or 20 for valign 0, 1 or 2.
    float block_top = valign == 0 ? top : valign == 1 ? rect.y + (rect.w + block_h) * 0.5f : rect.y + block_h;
    float baseline = block_top - bf.ascent * scale;
    const float iw = 1.0f / bf.width, ih = 1.0f / bf.height;
    for_each_line(utf8, [&](std::string_view line) {
        float w = line_width(bf, line, scale);
        float x = halign == 0 ? rect.x : halign == 1 ? rect.x + (rect.z - w) * 0.5f : rect.x + rect.z - w;
        // Whole-pixel pen and baseline keep small text sharp.
        x = std::round(x);
        // Only the copy is rounded. `baseline` keeps its fraction, so rounding errors do not add
        // up from line to line.
        float by = std::round(baseline);
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = find_glyph(bf, next_code_point(line, i));
            if (!g) continue;
            // A glyph without texels emits no quad but still advances the pen below.
            if (g->x1 > g->x0) {
                float x0 = x + g->xoff * scale, x1 = x + g->xoff2 * scale;
                // Baked offsets grow downward and the screen upward, hence the minus. With by 100,
                // yoff -12, yoff2 3 and scale 1, the quad runs from 97 to 112.
                float y_top = by - g->yoff * scale, y_bottom = by - g->yoff2 * scale;
                emit(GlyphQuad{{x0, y_bottom, x1 - x0, y_top - y_bottom},
                               {g->x0 * iw, g->y1 * ih, g->x1 * iw, g->y0 * ih}});
            }
            x += g->xadvance * scale;
        }
        baseline -= line_h;
    });
}

}  // namespace ef
