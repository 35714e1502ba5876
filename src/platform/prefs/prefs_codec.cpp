/*
 * Turns a map of settings into checksummed text and back. Encoding writes a header, one quoted
 * line per entry in map order, and a closing line with the entry count and a CRC of the bytes
 * before it. Decoding works from the outside in: header, final newline, closing line, checksum,
 * and only then the entries. The first failure ends it with a reason and an empty map, so a caller
 * gets the whole set or nothing.
 */
#include "platform/prefs/prefs_codec.h"

#include <charconv>

#include "platform/prefs/crc32.h"

namespace ef {
namespace {

constexpr std::string_view kHeader = "emberfall-settings v1\n";
constexpr std::string_view kEndTag = "end ";
constexpr char kHex[] = "0123456789abcdef";

// Writes the form that parse_entry reads back. A key of a"b becomes "a\"b", and a newline byte
// (0x0A) becomes \x0a, so an entry stays on one line whatever its key holds.
void append_quoted(std::string& out, std::string_view key) {
    out += '"';
    // Unsigned, because a signed char would make UTF-8 bytes negative: they would pass the c <
    // 0x20 test and index kHex below zero.
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Control bytes would break the line structure; UTF-8 stays raw so it reads well.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses `"key" value`; returns an empty string on success, else the reason.
std::string parse_entry(std::string_view line, std::string& key, int32_t& value) {
    if (line.empty() || line[0] != '"') return "missing opening quote";
    size_t i = 1;
    key.clear();
    for (;;) {
        if (i >= line.size()) return "unterminated key";
        char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
            key += c;
            continue;
        }
        if (i >= line.size()) return "dangling escape";
        char e = line[i++];
        if (e == '"' || e == '\\') {
            key += e;
        } else if (e == 'x' && i + 1 < line.size() && hex_digit(line[i]) >= 0 &&
                   hex_digit(line[i + 1]) >= 0) {
            // Both digits were checked in the condition above, so hex_digit cannot give -1 here.
            // For \x0a this is 0 * 16 + 10 = 10.
            key += static_cast<char>(hex_digit(line[i]) * 16 + hex_digit(line[i + 1]));
            i += 2;
        } else {
            return "bad escape";
        }
    }
    if (i >= line.size() || line[i] != ' ') return "missing value";
    ++i;
    const char* first = line.data() + i;
    const char* last = line.data() + line.size();
    // from_chars skips no spaces and takes no plus sign, and it reports values outside int32.
    // Requiring ptr == last also turns away trailing text such as 12x.
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return "bad value";
    return {};
}

bool parse_u32(std::string_view s, int base, uint32_t& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

std::string encode_prefs(const PrefsMap& values) {
    std::string out(kHeader);
    for (const auto& [key, value] : values) {
        append_quoted(out, key);
        out += ' ';
        out += std::to_string(value);
        out += '\n';
    }
    char crc_hex[9];
    // Taken before the closing line is added, so it covers exactly the bytes that decode_prefs
    // cuts out as its body.
    uint32_t crc = crc32(out);
    // Fills from the right, lowest four bits first, which keeps leading zeros: 0x1a2b becomes
    // 00001a2b. The decoder insists on eight digits.
    for (int i = 7; i >= 0; --i, crc >>= 4) crc_hex[i] = kHex[crc & 0xF];
    crc_hex[8] = '\0';
    out += kEndTag;
    out += std::to_string(values.size());
    out += ' ';
    out += crc_hex;
    out += '\n';
    return out;
}

PrefsDecodeResult decode_prefs(std::string_view text) {
    PrefsDecodeResult result;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        result.values.clear();
        return result;
    };
    if (text.empty()) return fail("file is empty");
    if (!text.starts_with(kHeader)) return fail("unrecognised header");
    if (text.back() != '\n') return fail("truncated (no final newline)");

    // The search starts before the final newline, to find the one that ends the previous line. The
    // header test guarantees enough bytes for the subtraction. With a header and nothing else,
    // rfind gives npos, the sum wraps to 0, and the next test reports the missing end line.
    const size_t end_line = text.rfind('\n', text.size() - 2) + 1;
    std::string_view tail = text.substr(end_line, text.size() - end_line - 1);
    if (end_line < kHeader.size() || !tail.starts_with(kEndTag)) return fail("truncated (no end line)");
    tail.remove_prefix(kEndTag.size());
    const size_t space = tail.find(' ');
    uint32_t count = 0;
    uint32_t stored_crc = 0;
    if (space == std::string_view::npos || tail.size() - space - 1 != 8 ||
        !parse_u32(tail.substr(0, space), 10, count) || !parse_u32(tail.substr(space + 1), 16, stored_crc)) {
        return fail("malformed end line");
    }
    std::string_view body = text.substr(0, end_line);
    if (crc32(body) != stored_crc) return fail("checksum mismatch");

    body.remove_prefix(kHeader.size());
    std::string key;
    int32_t value = 0;
    size_t line_no = 2;
    while (!body.empty()) {
        // Always found: the body was cut just after a newline, so each remaining entry ends in
        // one.
        const size_t nl = body.find('\n');
        std::string why = parse_entry(body.substr(0, nl), key, value);
        if (!why.empty()) return fail("line " + std::to_string(line_no) + ": " + why);
        if (!result.values.emplace(key, value).second) {
            return fail("line " + std::to_string(line_no) + ": duplicate key");
        }
        body.remove_prefix(nl + 1);
        ++line_no;
    }
    if (result.values.size() != count) return fail("entry count mismatch");
    result.ok = true;
    return result;
}

}  // namespace ef
