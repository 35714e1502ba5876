/*
 * Checks text measuring, glyph placement, baking and UTF-8 decoding without opening a window. The
 * fixture loads the regular face anew for each test, since several tests change which sizes the
 * atlas holds or whether their pixels remain. Most checks compare one result with another, such as
 * a layout before and after releasing pixels or a worker's bake with one made in place, so they do
 * not depend on exact glyph metrics.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/render/font_atlas.h"

namespace ef {
namespace {

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.load(std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", error)) << error;
    }
    FontAtlas font;
};

TEST_F(FontAtlasTest, MeasureGrowsWithLengthSizeAndLines) {
    glm::vec2 short_text = font.measure("Ember", 24);
    glm::vec2 long_text = font.measure("Emberfall", 24);
    EXPECT_GT(short_text.x, 0.0f);
    EXPECT_GT(long_text.x, short_text.x);
    EXPECT_NEAR(long_text.y, short_text.y, 1e-3f);
    // Sizes above the largest bake are scaled, so width stays proportional.
    EXPECT_NEAR(font.measure("Ember", 48).x / short_text.x, 2.0f, 0.1f);
    // 192 / 24 = 8. The tolerance is 5 percent of the ratio, as for size 48, to allow for rounding
    // in the small size.
    EXPECT_NEAR(font.measure("Ember", 192).x / short_text.x, 8.0f, 0.4f);
    glm::vec2 two_lines = font.measure("Ember\nEmberfall", 24);
    EXPECT_NEAR(two_lines.x, long_text.x, 1e-3f);
    // The factor is below 2 because the line advance need not equal the measured height of one
    // line.
    EXPECT_GT(two_lines.y, 1.8f * short_text.y);
    EXPECT_EQ(font.measure("", 24).x, 0.0f);
}

TEST_F(FontAtlasTest, LayoutStaysInsideRectForEveryAlignment) {
    const glm::vec4 rect(100, 50, 400, 80);
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            // Holds the min corner in x, y and the max corner in z, w. It starts inside out so
            // that the first glyph replaces all four values.
            glm::vec4 bounds(1e9f, 1e9f, -1e9f, -1e9f);
            int quads = 0;
            font.layout("Agy", 32, rect, h, v, [&](const FontAtlas::GlyphQuad& q) {
                ++quads;
                bounds = {std::min(bounds.x, q.rect.x), std::min(bounds.y, q.rect.y),
                          std::max(bounds.z, q.rect.x + q.rect.z), std::max(bounds.w, q.rect.y + q.rect.w)};
            });
            // Must stop the test here: with no quads the bounds would still be inside out and the
            // checks below would mean nothing.
            ASSERT_EQ(quads, 3);
            EXPECT_GE(bounds.x, rect.x - 2) << h << v;
            EXPECT_LE(bounds.z, rect.x + rect.z + 2) << h << v;
            EXPECT_GE(bounds.y, rect.y - 1) << h << v;
            EXPECT_LE(bounds.w, rect.y + rect.w + 1) << h << v;
            float mid_x = (bounds.x + bounds.z) * 0.5f, mid_y = (bounds.y + bounds.w) * 0.5f;
            // For this rectangle the thirds fall at x = 233.3 and 366.7, with the centre at 300.
            // Left-aligned text must have its middle before the first, right-aligned text after
            // the second.
            const float third_x = rect.x + rect.z / 3, two_thirds_x = rect.x + 2 * rect.z / 3;
            if (h == 0) { EXPECT_LT(mid_x, third_x); }
            if (h == 1) { EXPECT_NEAR(mid_x, rect.x + rect.z / 2, 6); }
            if (h == 2) { EXPECT_GT(mid_x, two_thirds_x); }
            // valign 0 is top in a y-up frame.
            if (v == 0) { EXPECT_GT(mid_y, rect.y + rect.w / 2); }
            if (v == 2) { EXPECT_LT(mid_y, rect.y + rect.w / 2); }
        }
    }
}

TEST_F(FontAtlasTest, ReleasedPixelsLeaveTheSameLayout) {
    // Centred on both axes, so a change in the measured width or height would also shift the
    // quads.
    auto quads = [&] {
        std::vector<FontAtlas::GlyphQuad> out;
        font.layout("Wave 20", 24, {0, 0, 300, 40}, 1, 1, [&](const FontAtlas::GlyphQuad& q) { out.push_back(q); });
        return out;
    };
    const auto before = quads();
    const glm::vec2 size = font.measure("Wave 20", 24);
    // Pixels are held per baked size, which need not be the requested 24, so the release has to
    // use the size that serves it.
    const int bake = font.bake_size_for(24);
    ASSERT_FALSE(font.baked(bake).alpha.empty());
    font.release_pixels(bake);
    EXPECT_TRUE(font.baked(bake).alpha.empty());
    EXPECT_GT(font.baked(bake).width, 0) << "the atlas size still maps glyphs to uv";
    const auto after = quads();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // Exact equality is intended: the same stored metrics go through the same arithmetic.
        EXPECT_EQ(after[i].rect, before[i].rect) << i;
        EXPECT_EQ(after[i].uv, before[i].uv) << i;
    }
    EXPECT_EQ(font.measure("Wave 20", 24), size);
    font.release_pixels(bake + 1);  // a size never baked: nothing to do
}

// Sizes baked on other threads at once come out as a size baked in place, and taking one in
// never replaces a size already there.
TEST_F(FontAtlasTest, SizesBakedOnWorkersMatchAndAdoptKeepsWhatIsThere) {
    const int sizes[] = {13, 22, 48, 88};
    FontAtlas::BakedFont done[4];
    std::vector<std::thread> workers;
    // Each worker takes its own copy of i and writes only its own slot, while all of them call
    // bake on the shared font. The slots are read only after the joins.
    for (int i = 0; i < 4; ++i) workers.emplace_back([&, i] { done[i] = font.bake(sizes[i]); });
    for (auto& w : workers) w.join();
    FontAtlas fresh;
    std::string error;
    ASSERT_TRUE(fresh.load(std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", error)) << error;
    for (int i = 0; i < 4; ++i) {
        // The reference result is baked in place by a second atlas, so nothing the workers did can
        // influence it.
        const FontAtlas::BakedFont& here = fresh.baked(sizes[i]);
        EXPECT_EQ(done[i].width, here.width) << sizes[i];
        EXPECT_TRUE(done[i].alpha == here.alpha) << sizes[i];
        EXPECT_EQ(done[i].glyphs.size(), here.glyphs.size()) << sizes[i];
        EXPECT_FALSE(font.has_baked(sizes[i])) << "bake keeps nothing by itself";
        font.adopt(std::move(done[i]));
        EXPECT_TRUE(font.has_baked(sizes[i]));
    }
    EXPECT_EQ(font.measure("Wave 20", 22), fresh.measure("Wave 20", 22));
    font.release_pixels(22);
    // Size 22 has just lost its pixels, while the newly baked one has them. Pixels that are still
    // empty afterwards show that adopt kept the old entry.
    font.adopt(fresh.bake(22));
    EXPECT_TRUE(font.baked(22).alpha.empty()) << "the size already there stays";
}

TEST_F(FontAtlasTest, UnknownCodePointsFallBackInsteadOfVanishing) {
    int quads = 0;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // last escape. The four bytes form one code point, so the quads are a, one fallback glyph and
    // b.
    font.layout("a\xF0\x9F\x94\xA5" "b", 20, {0, 0, 200, 40}, 0, 0, [&](const FontAtlas::GlyphQuad&) { ++quads; });
    EXPECT_EQ(quads, 3);
}

TEST(Utf8Decode, CodePointsAndMalformedInput) {
    // Malformed input yields U+FFFD and decoding resumes without swallowing valid bytes. In the
    // last case 0x28 does not continue 0xE2, so it comes out as itself between two replacements.
    struct Case {
        const char* text;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"A", {'A'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x80\x94", {0x2014}},
        {"\xF0\x9F\x94\xA5", {0x1F525}},
        {"\xC3", {0xFFFD}},            // truncated
        {"\x80x", {0xFFFD, 'x'}},      // stray continuation byte
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},
    };
    for (const auto& c : cases) {
        std::string_view s(c.text);
        std::vector<std::uint32_t> got;
        // next_code_point moves i forward through its reference parameter; the loop ends only if
        // each call consumes at least one byte.
        for (size_t i = 0; i < s.size();) got.push_back(next_code_point(s, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace ef
