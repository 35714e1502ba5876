// Damaged and crafted font files: each is refused before the rasteriser sees it, and the text
// falls back to the built-in face.
#include "platform/render/font_check.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/render/font_atlas.h"

namespace ef {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns an empty vector if the file cannot be opened, so callers that index into the bytes must
// check first.
Bytes shipped_font() {
    std::ifstream in(std::filesystem::path(EF_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// TrueType numbers are big-endian. These helpers do no bounds checks, so offsets must come from an
// intact font.
unsigned u16(const Bytes& b, size_t at) { return b[at] << 8 | b[at + 1]; }
uint32_t u32(const Bytes& b, size_t at) { return uint32_t(u16(b, at)) << 16 | u16(b, at + 2); }
void put16(Bytes& b, size_t at, unsigned v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

// Directory record of table `name`.
size_t record_of(const Bytes& b, const char* name) {
    for (unsigned i = 0; i < u16(b, 4); ++i) {
        // The table count sits at byte 4, and 16-byte records follow the 12-byte header. Within a
        // record the tag is at 0, the checksum at 4, the offset at 8 and the length at 12.
        const size_t rec = 12 + 16 * i;
        if (std::equal(name, name + 4, b.begin() + static_cast<long>(rec))) return rec;
    }
    ADD_FAILURE() << "no table " << name;
    // Points at the first record, so a caller can carry on with a usable offset after the failure
    // is recorded.
    return 12;
}
size_t table(const Bytes& b, const char* name) { return u32(b, record_of(b, name) + 8); }

// A crafted file carries valid checksums: only the structure checks can catch it.
void fix_checksum(Bytes& b, const char* name) {
    // Must run after the table's bytes have been changed, since it sums what is there now.
    const size_t rec = record_of(b, name), at = u32(b, rec + 8), len = u32(b, rec + 12);
    uint32_t sum = 0;
    // Adds the table up as big-endian 32-bit words, letting the sum wrap. A short last word is
    // padded with zeros: a length of 6 gives two words, the second made of two bytes and two
    // zeros.
    for (size_t i = 0; i < len; i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < len ? b[at + i + k] : 0);
        sum += w;
    }
    put32(b, rec + 4, sum);
}

// The field at head + 50 selects the loca format. Short entries store half the offset, so an entry
// of 256 means byte 512 of glyf.
size_t glyph_offset(const Bytes& b, unsigned g) {
    const bool long_loca = u16(b, table(b, "head") + 50) == 1;
    const size_t loca = table(b, "loca");
    return table(b, "glyf") + (long_loca ? u32(b, loca + 4 * g) : 2 * u16(b, loca + 2 * g));
}
// Finds the first glyph of the wanted kind, starting after glyph 0. Reading entry g + 1 is valid
// for the last glyph too, because loca has one entry more than there are glyphs.
unsigned first_glyph(const Bytes& b, bool composite) {
    const unsigned n = u16(b, table(b, "maxp") + 4);
    for (unsigned g = 1; g < n; ++g) {
        // Equal neighbouring offsets mean a glyph without an outline, which has no header to read.
        if (glyph_offset(b, g + 1) == glyph_offset(b, g)) continue;
        // The count is signed: 0xFFFF becomes -1, and a negative value marks a composite glyph.
        const auto contours = static_cast<int16_t>(u16(b, glyph_offset(b, g)));
        if ((contours < 0) == composite && contours != 0) return g;
    }
    ADD_FAILURE() << "no such glyph";
    return 1;
}

// One way to damage a font. apply edits the bytes in place, why must occur in the refusal message,
// and name becomes part of the test name, so it may hold only letters, digits and underscores.
struct FontDamage {
    const char* name;
    void (*apply)(Bytes& b);
    const char* why;
};

// The first cases break the file as a whole. flipped_glyph_byte leaves the checksum stale on
// purpose, while the cases after it repair it so that the check they aim at is the one that
// refuses the file.
const FontDamage kFontDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "too short"},
    {"truncated_half", [](Bytes& b) { b.resize(b.size() / 2); }, "runs past the end"},
    {"truncated_directory", [](Bytes& b) { b.resize(40); }, "table directory runs past the end"},
    {"garbage", [](Bytes& b) {
         // The fixed seed gives the same garbage on every run, and the size stays that of the real
         // font, so length is not the fault.
         std::mt19937 rng(7);
         for (auto& c : b) c = uint8_t(rng());
     }, "not a TrueType font"},
    {"flipped_glyph_byte", [](Bytes& b) { b[table(b, "glyf") + 5000] ^= 0x10; }, "checksum"},
    {"glyph_outside_its_table", [](Bytes& b) {
         const bool long_loca = u16(b, table(b, "head") + 50) == 1;
         const size_t loca = table(b, "loca");
         if (long_loca) put32(b, loca + 4 * 3, 0x7FFFFFF0);
         else put16(b, loca + 2 * 3, 0xFFF0);
         fix_checksum(b, "loca");
     }, "outside the glyph table"},
    {"composite_contains_itself", [](Bytes& b) {
         const unsigned g = first_glyph(b, true);
         // The first component starts after the 10-byte glyph header with 2 bytes of flags, so its
         // glyph index is at offset 12. Writing g there makes the glyph refer to itself.
         put16(b, glyph_offset(b, g) + 12, g);
         fix_checksum(b, "glyf");
     }, "contains itself"},
    {"contour_points_past_the_glyph", [](Bytes& b) {
         const size_t at = glyph_offset(b, first_glyph(b, false));
         const unsigned contours = u16(b, at);
         // The contour end points follow the 10-byte header, two bytes each. The last one fixes
         // the number of points, so 0xFFF0 claims 65521 of them.
         put16(b, at + 10 + 2 * (contours - 1), 0xFFF0);
         fix_checksum(b, "glyf");
     }, "run past the glyph"},
    {"cmap_search_fields_lie", [](Bytes& b) {
         const size_t cmap = table(b, "cmap");
         for (unsigned i = 0; i < u16(b, cmap + 2); ++i) {
             // Encoding records are 8 bytes each from cmap + 4, with the subtable's offset in
             // their second half. Only format 4 subtables have the search fields.
             const size_t sub = cmap + u32(b, cmap + 4 + 8 * i + 4);
             if (u16(b, sub) == 4) put16(b, sub + 12, 0xFFFE);  // rangeShift
         }
         fix_checksum(b, "cmap");
     }, "search fields"},
    {"metrics_shorter_than_glyphs", [](Bytes& b) {
         // Claims one more horizontal metric than there are glyphs.
         put16(b, table(b, "hhea") + 34, u16(b, table(b, "maxp") + 4) + 1);
         fix_checksum(b, "hhea");
     }, "horizontal metrics"},
};

class FontCheckTest : public ::testing::TestWithParam<FontDamage> {};

TEST_P(FontCheckTest, DamagedFontIsRefusedWithItsFault) {
    Bytes b = shipped_font();
    ASSERT_FALSE(b.empty());
    GetParam().apply(b);
    std::string why;
    EXPECT_FALSE(check_truetype(b.data(), b.size(), why));
    // Matching the reason matters: a file refused for some unrelated fault would otherwise pass as
    // covered.
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, FontCheckTest, ::testing::ValuesIn(kFontDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the damage cases: a checker that refused everything would pass those but fail
// here.
TEST(FontCheck, ShippedFontsPass) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::ifstream in(std::filesystem::path(EF_ASSETS_DIR) / "fonts" / name, std::ios::binary);
        const Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string why;
        EXPECT_TRUE(check_truetype(b.data(), b.size(), why)) << name << ": " << why;
    }
}

TEST(FontCheck, DamagedFileLeavesTheAtlasToTheBuiltInFace) {
    const auto file = std::filesystem::temp_directory_path() / ("ef_font_check_" + std::to_string(::getpid()) + ".ttf");
    Bytes b = shipped_font();
    b.resize(b.size() / 3);
    // The temporary stream closes at the end of the statement, so the shortened file is complete
    // on disk before load reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    FontAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.load(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_FALSE(atlas.loaded());
    // Reuses the atlas that has just refused a file, so the built-in face is loaded after two
    // failed attempts.
    EXPECT_FALSE(atlas.load(std::filesystem::temp_directory_path(), error)) << "a folder is no font";
    atlas.load_builtin();
    ASSERT_TRUE(atlas.loaded());
    EXPECT_GT(atlas.measure("Emberfall", 24.0f).x, 50.0f);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace ef
