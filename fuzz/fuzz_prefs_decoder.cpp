// The settings decoder on arbitrary bytes: it must never crash, and whatever it accepts must
// encode back to text that decodes to the same values. The input is also tried with a valid
// end line appended, so the fuzzer reaches the entry parser behind the checksum.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prefs/crc32.h"
#include "platform/prefs/prefs_codec.h"

namespace {

void check(std::string_view text) {
  const ef::PrefsDecodeResult first = ef::decode_prefs(text);
  if (!first.ok) return;
  const ef::PrefsDecodeResult again = ef::decode_prefs(ef::encode_prefs(first.values));
  if (!again.ok || again.values != first.values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  std::string body = "emberfall-settings v1\n";
  body += text;
  if (body.back() != '\n') body += '\n';
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  char end[64];
  std::snprintf(end, sizeof end, "end %zu %08x\n", lines + (text.empty() || text.back() == '\n' ? 0 : 1),
                ef::crc32(body));
  check(body + end);
  return 0;
}
