/*
 * Decides whether raw bytes form a TrueType font whose tables, character maps and glyph outlines
 * keep within their bounds, before a rasteriser that does not check them reads them.
 * check_truetype() verifies the directory, checksums and header fields and records table
 * positions, glyph count and offset width in one Font. Font's own checks then follow the character
 * maps and the glyphs using those values, so the order matters. The first failure stops the work,
 * and its reason travels back through Font::why to the caller.
 */
#include "platform/render/font_check.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ef {
namespace {

struct Table {
    std::size_t offset = 0, length = 0;
    bool present = false;
};

// Reads big-endian values from borrowed bytes. Apart from has(), nothing here tests bounds: each
// caller must first establish that the position is inside the data.
class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    // Written as a subtraction because at + len could wrap round; the first test keeps n_ - at
    // from going below zero.
    bool has(std::size_t at, std::size_t len) const { return at <= n_ && len <= n_ - at; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(d_[at] << 8 | d_[at + 1]); }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        // Each byte is widened before its shift, since shifting a byte of 0x80 or more by 24 would
        // overflow an int.
        return static_cast<std::uint32_t>(d_[at]) << 24 | static_cast<std::uint32_t>(d_[at + 1]) << 16 |
               static_cast<std::uint32_t>(d_[at + 2]) << 8 | d_[at + 3];
    }
    std::uint8_t u8(std::size_t at) const { return d_[at]; }

private:
    const std::uint8_t* d_;
    std::size_t n_;
};

// Packs four letters in the byte order u32() reads, so a name in the file compares as one number:
// "cmap" is 0x636D6170. The fifth char is the terminating zero.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(t[0]) << 24 | static_cast<std::uint32_t>(t[1]) << 16 |
           static_cast<std::uint32_t>(t[2]) << 8 | static_cast<std::uint32_t>(t[3]);
}

std::uint32_t table_checksum(const Reader& r, const Table& t, bool is_head) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.length; i += 4) {
        std::uint32_t word = 0;
        // A last word that is cut short is padded with zeros. The bytes 00 00 00 01 02 sum to
        // 0x00000001 + 0x02000000 = 0x02000001.
        for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.length ? r.u8(t.offset + i + k) : 0u);
        if (is_head && i == 8) word = 0;  // checkSumAdjustment covers the whole file, not this table
        sum += word;
    }
    return sum;
}

// check_truetype() initialises this by position, so a member added or moved here needs the same
// change there.
struct Font {
    Reader r;
    Table cmap, head, hhea, hmtx, maxp, loca, glyf;
    unsigned glyphs = 0;
    bool long_loca = false;
    std::string why;

    bool fail(std::string text) {
        why = std::move(text);
        return false;
    }

    // Offset and length of glyph `g` inside glyf.
    bool glyph_range(unsigned g, std::size_t& at, std::size_t& len) const {
        // Short entries hold half the offset, so 100 means byte 200. A glyph ends where the next
        // one starts, which is why the table needs one entry more than there are glyphs;
        // check_truetype() has made sure of that.
        const std::size_t a = long_loca ? r.u32(loca.offset + 4 * g) : 2u * r.u16(loca.offset + 2 * g);
        const std::size_t b = long_loca ? r.u32(loca.offset + 4 * g + 4) : 2u * r.u16(loca.offset + 2 * g + 2);
        at = glyf.offset + a;
        // Wraps when b < a, so `at` and `len` mean something only if this returns true.
        len = b - a;
        return b >= a && b <= glyf.length;
    }

    bool check_simple(std::size_t at, std::size_t len, int contours) {
        const std::size_t end = at + len;
        std::size_t p = at + 10;
        // Covers the 10-byte header, two bytes per contour end and the instruction length, so the
        // reads down to the flags need no further test.
        if (10 + 2 * static_cast<std::size_t>(contours) + 2 > len) return fail("glyph contours run past the glyph");
        int last = -1;
        for (int c = 0; c < contours; ++c, p += 2) {
            const int e = r.u16(p);
            // Strictly rising ends make the last one the highest point index, from which the point
            // count follows.
            if (e <= last) return fail("glyph contour ends out of order");
            last = e;
        }
        const std::size_t points = static_cast<std::size_t>(last) + 1;
        // This may jump past the end. The flag loop notices it when there are points, and the
        // final test when there are none.
        p += 2 + r.u16(p);  // instructions
        std::size_t xbytes = 0, ybytes = 0;
        for (std::size_t i = 0; i < points;) {
            if (p >= end) return fail("glyph flags run past the glyph");
            const std::uint8_t f = r.u8(p++);
            std::size_t repeat = 1;
            if (f & 8) {
                if (p >= end) return fail("glyph flags run past the glyph");
                // The extra byte says how many more points share this flag. Flag 0x0A followed by
                // 4 covers 5 points and adds 5 bytes of x and 10 of y.
                repeat += r.u8(p++);
            }
            // A coordinate takes one byte if its short bit is set, none if it repeats the previous
            // value, and two otherwise.
            const std::size_t xs = (f & 2) ? 1 : (f & 16) ? 0 : 2;
            const std::size_t ys = (f & 4) ? 1 : (f & 32) ? 0 : 2;
            xbytes += xs * repeat;
            ybytes += ys * repeat;
            i += repeat;
        }
        if (p + xbytes + ybytes > end) return fail("glyph coordinates run past the glyph");
        return true;
    }

    bool check_composite(std::size_t at, std::size_t len, std::vector<unsigned>& parts) {
        const std::size_t end = at + len;
        std::size_t p = at + 10;
        for (;;) {
            if (p + 4 > end) return fail("composite glyph runs past the glyph");
            const std::uint16_t flags = r.u16(p);
            const unsigned part = r.u16(p + 2);
            // check_glyphs() later uses these numbers as indices, so they must be below the glyph
            // count.
            if (part >= glyphs) return fail("composite glyph names a glyph that does not exist");
            parts.push_back(part);
            // Bit 1 selects two 16-bit arguments instead of two 8-bit ones. The bits tested next
            // add a transform of one, two or four 16-bit values, and 0x20 says another part
            // follows.
            p += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8) p += 2;
            else if (flags & 0x40) p += 4;
            else if (flags & 0x80) p += 8;
            if (p > end) return fail("composite glyph runs past the glyph");
            if (!(flags & 0x20)) return true;
        }
    }

    // Works in two passes: the first checks each outline and collects the parts of composites, the
    // second walks those parts depth first. The second relies on the first for part numbers in
    // range.
    bool check_glyphs() {
        std::vector<std::vector<unsigned>> parts(glyphs);
        for (unsigned g = 0; g < glyphs; ++g) {
            std::size_t at = 0, len = 0;
            if (!glyph_range(g, at, len)) return fail("glyph " + std::to_string(g) + " lies outside the glyph table");
            // An empty glyph is legal; a space usually has no outline.
            if (len == 0) continue;
            if (len < 10) return fail("glyph " + std::to_string(g) + " is shorter than its header");
            // A negative contour count marks a composite glyph.
            const int contours = r.s16(at);
            const bool ok = contours >= 0 ? check_simple(at, len, contours) : check_composite(at, len, parts[g]);
            if (!ok) return fail("glyph " + std::to_string(g) + ": " + why);
        }
        // Composite parts are drawn recursively: refuse cycles and deep nesting.
        std::vector<int> depth(glyphs, -1);  // -1 unknown, -2 on the current path
        // Each entry is a glyph and the index of its next part. An explicit stack keeps a long
        // chain of composites from using up the call stack.
        std::vector<std::pair<unsigned, size_t>> stack;
        for (unsigned root = 0; root < glyphs; ++root) {
            if (depth[root] >= 0) continue;
            stack.assign(1, {root, 0});
            depth[root] = -2;
            while (!stack.empty()) {
                auto& [g, next] = stack.back();
                if (next < parts[g].size()) {
                    const unsigned c = parts[g][next++];
                    if (depth[c] == -2) return fail("composite glyph " + std::to_string(c) + " contains itself");
                    if (depth[c] == -1) {
                        depth[c] = -2;
                        // This may reallocate the stack and leave `g` and `next` dangling. They
                        // must not be used after it; `next` was advanced beforehand and the loop
                        // fetches them afresh.
                        stack.push_back({c, 0});
                    }
                    continue;
                }
                int d = 0;
                // By now each part has its final depth. A simple glyph has 0, a composite of it 1,
                // a composite of that 2, so a chain of nine glyphs reaches the limit of 8 and a
                // tenth is refused.
                for (unsigned c : parts[g]) d = std::max(d, depth[c] + 1);
                if (d > 8) return fail("composite glyph " + std::to_string(g) + " nests too deeply");
                depth[g] = d;
                stack.pop_back();
            }
        }
        return true;
    }

    bool check_cmap_subtable(std::size_t at) {
        if (!r.has(at, 4) || at + 4 > cmap.offset + cmap.length) return fail("cmap subtable outside its table");
        const std::size_t table_end = cmap.offset + cmap.length;
        const unsigned format = r.u16(at);
        std::size_t len = 0;
        if (format == 12 || format == 13) {
            if (at + 16 > table_end) return fail("cmap subtable outside its table");
            // Formats 12 and 13 keep a 32-bit length at byte 4, the others a 16-bit one at byte 2.
            len = r.u32(at + 4);
        } else {
            len = r.u16(at + 2);
        }
        if (len > table_end - at) return fail("cmap subtable longer than its table");
        switch (format) {
            case 0: return len >= 6 + 256 ? true : fail("cmap format 0 too short");
            case 6: return len >= 10 && 10 + 2u * r.u16(at + 8) <= len ? true : fail("cmap format 6 too short");
            case 12:
            // The 64-bit product matters: a large group count times 12 would wrap in 32 bits and
            // appear to fit.
            case 13: return 16 + 12ull * r.u32(at + 12) <= len ? true : fail("cmap groups run past the subtable");
            case 4: break;
            default: return fail("cmap format " + std::to_string(format) + " is not supported");
        }
        if (len < 14) return fail("cmap format 4 too short");
        const unsigned seg_x2 = r.u16(at + 6);
        const unsigned segs = seg_x2 / 2;
        if (segs == 0 || seg_x2 % 2 != 0) return fail("cmap format 4 has no segments");
        // The lookup trusts these search fields, so they must be the ones the segment count implies.
        unsigned range = 1, selector = 0;
        while (range * 2 <= segs) range *= 2, ++selector;
        // For 39 segments range is 32 and selector 5, so the fields must be 64, 5 and 78 - 64 =
        // 14.
        if (r.u16(at + 8) != 2 * range || r.u16(at + 10) != selector || r.u16(at + 12) != seg_x2 - 2 * range)
            return fail("cmap format 4 search fields do not match its segment count");
        // Four arrays of seg_x2 bytes follow the 14-byte header: ends, two bytes of padding,
        // starts, deltas and range offsets. With two segments they begin at 14, 20, 24 and 28 and
        // finish at 32.
        const std::size_t ends = at + 14, starts = ends + seg_x2 + 2, ranges = starts + 2 * seg_x2;
        if (ranges + seg_x2 > at + len) return fail("cmap format 4 segments run past the subtable");
        for (unsigned s = 0; s < segs; ++s) {
            const unsigned start = r.u16(starts + 2 * s), end = r.u16(ends + 2 * s), offset = r.u16(ranges + 2 * s);
            // With offset 0 the glyph id is computed from the delta, so there is no id array to
            // check.
            if (offset == 0 || start > end) continue;
            // The offset counts from its own position in the array. For characters 65 to 90 and
            // offset 40, the ids end 40 + 50 + 2 = 92 bytes after it.
            if (ranges + 2 * s + offset + 2ull * (end - start) + 2 > at + len)
                return fail("cmap format 4 glyph ids run past the subtable");
        }
        return true;
    }

    bool check_cmap() {
        if (cmap.length < 4) return fail("cmap table too short");
        const unsigned n = r.u16(cmap.offset + 2);
        if (4 + 8ull * n > cmap.length) return fail("cmap records run past the table");
        bool usable = false;
        for (unsigned i = 0; i < n; ++i) {
            const std::size_t rec = cmap.offset + 4 + 8 * i;
            const unsigned platform = r.u16(rec), encoding = r.u16(rec + 2);
            // The subtables the rasteriser may pick; others it never reads.
            if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
            if (!check_cmap_subtable(cmap.offset + r.u32(rec + 4))) return false;
            // Every subtable considered must pass, and at least one has to exist.
            usable = true;
        }
        return usable ? true : fail("no Unicode character map");
    }
};

}  // namespace

bool check_truetype(const std::uint8_t* data, std::size_t size, std::string& why) {
    Font f{Reader(data, size), {}, {}, {}, {}, {}, {}, {}, 0, false, {}};
    const Reader& r = f.r;
    auto fail = [&](const std::string& text) {
        why = text;
        return false;
    };
    if (!r.has(0, 12)) return fail("too short for a font");
    const std::uint32_t version = r.u32(0);
    // Fonts with other signatures, such as OpenType files with CFF outlines or font collections,
    // stop here.
    if (version != 0x00010000u && version != tag("true")) return fail("not a TrueType font");
    const unsigned tables = r.u16(4);
    if (tables == 0 || !r.has(12, 16u * tables)) return fail("table directory runs past the end");
    const std::map<std::uint32_t, Table*> wanted = {
        {tag("cmap"), &f.cmap}, {tag("head"), &f.head}, {tag("hhea"), &f.hhea}, {tag("hmtx"), &f.hmtx},
        {tag("maxp"), &f.maxp}, {tag("loca"), &f.loca}, {tag("glyf"), &f.glyf}};
    for (unsigned i = 0; i < tables; ++i) {
        const std::size_t rec = 12 + 16 * i;
        Table t{r.u32(rec + 8), r.u32(rec + 12), true};
        // Must precede the checksum, which reads the whole table without testing bounds. Tables
        // that are not needed further are checked too.
        if (!r.has(t.offset, t.length)) return fail("a table runs past the end of the file (truncated?)");
        const std::uint32_t name = r.u32(rec);
        if (table_checksum(r, t, name == tag("head")) != r.u32(rec + 4)) return fail("a table's checksum is wrong");
        // If a tag occurs twice, the later record replaces the earlier one.
        if (auto it = wanted.find(name); it != wanted.end()) *it->second = t;
    }
    for (const auto& [name, t] : wanted) {
        if (!t->present) return fail("a required table is missing");
    }
    if (f.head.length < 54 || r.u32(f.head.offset + 12) != 0x5F0F3CF5u) return fail("bad font header");
    const unsigned units = r.u16(f.head.offset + 18);
    if (units < 16 || units > 16384) return fail("bad units per em");
    const unsigned loca_format = r.u16(f.head.offset + 50);
    if (loca_format > 1) return fail("bad glyph location format");
    f.long_loca = loca_format == 1;
    if (f.maxp.length < 6) return fail("maxp table too short");
    f.glyphs = r.u16(f.maxp.offset + 4);
    if (f.glyphs == 0) return fail("no glyphs");
    if (f.hhea.length < 36) return fail("hhea table too short");
    const unsigned metrics = r.u16(f.hhea.offset + 34);
    // The first `metrics` glyphs take 4 bytes each and the rest 2. With 100 glyphs and 90 metrics
    // the table needs 360 + 20 = 380 bytes.
    if (metrics == 0 || metrics > f.glyphs || f.hmtx.length < 4ull * metrics + 2ull * (f.glyphs - metrics))
        return fail("horizontal metrics do not cover every glyph");
    // 100 glyphs need 101 entries: 202 bytes in the short format, 404 in the long one.
    if (f.loca.length < (f.glyphs + 1ull) * (f.long_loca ? 4 : 2)) return fail("glyph locations do not cover every glyph");
    // Last, because both use the positions, and check_glyphs() also the glyph count and offset
    // width, established above. `why` is left untouched on success.
    if (!f.check_cmap() || !f.check_glyphs()) return fail(f.why);
    return true;
}

}  // namespace ef
