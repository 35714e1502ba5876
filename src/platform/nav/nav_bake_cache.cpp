/*
 * Stores a scene's baked tiles in a small binary container and hands them back when every check on
 * it passes. The layout is eight magic bytes, the key, the payload length, the payload and a
 * checksum over the payload. write() assembles that in memory and read() takes it apart in the
 * same order, so the two must change together. Numbers are raw bytes in the host's order. The
 * folder is the only state, and a failed read gives no reason, just nullopt.
 */
#include "platform/nav/nav_bake_cache.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace ef::nav {

namespace {

constexpr char kMagic[8] = {'E', 'F', 'N', 'A', 'V', 'C', 0, 1};
constexpr uint64_t kMaxPayload = 64ull << 20;

uint64_t fnv(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

// Scene names come from the build table; keep only plain characters in the file name.
std::string safe_name(const std::string& name) {
  // "a b" and "a/b" both become "a_b" and so share one file; the key in its header then decides
  // whose tiles it holds.
  std::string out;
  for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
  return out.empty() ? "scene" : out;
}

template <class T>
void put(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// A run killed between writing its temporary file and the rename leaves "<scene>.nav.tmp<pid>"
// behind; nothing else would ever remove it. Only files of processes that are gone are taken.
void sweep_orphans(const std::filesystem::path& dir, const std::string& prefix) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string f = it->path().filename().string();
    if (f.size() <= prefix.size() || f.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = f.substr(prefix.size());
    // Nine digits at most fit a 32-bit pid and a long, so stol cannot throw here.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
    // belongs to another user.
    if (pid == ::getpid() || (pid > 0 && ::kill(pid, 0) == 0) || (pid > 0 && errno == EPERM)) continue;
    std::error_code rm;
    std::filesystem::remove(it->path(), rm);
  }
}

}  // namespace

std::filesystem::path NavBakeCache::file_for(const std::string& name) const { return dir_ / (safe_name(name) + ".nav"); }

std::optional<std::string> NavBakeCache::read(const std::string& name, uint64_t key) const {
  const std::filesystem::path file = file_for(name);
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  // The 64 spare bytes more than cover the 32 of header and checksum. Asking for the size first
  // keeps a huge file out of memory.
  if (ec || bytes > kMaxPayload + 64) return std::nullopt;  // not ours to read whole
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kHead = sizeof(kMagic) + 2 * sizeof(uint64_t);
  if (all.size() < kHead + sizeof(uint64_t) || std::memcmp(all.data(), kMagic, sizeof(kMagic)) != 0)
    return std::nullopt;
  uint64_t stored_key = 0, size = 0, sum = 0;
  std::memcpy(&stored_key, all.data() + sizeof(kMagic), sizeof(uint64_t));
  std::memcpy(&size, all.data() + sizeof(kMagic) + sizeof(uint64_t), sizeof(uint64_t));
  // The size limit is tested before the addition, so the sum cannot wrap. A payload of 100 bytes
  // needs a file of exactly 24 + 100 + 8 = 132, which rejects cut-off and overlong files alike.
  if (stored_key != key || size > kMaxPayload || all.size() != kHead + size + sizeof(uint64_t)) return std::nullopt;
  std::memcpy(&sum, all.data() + kHead + size, sizeof(uint64_t));
  if (sum != fnv(all.data() + kHead, size)) return std::nullopt;
  return all.substr(kHead, size);
}

bool NavBakeCache::write(const std::string& name, uint64_t key, const std::string& tiles, std::string* error) const {
  std::error_code ec;
  // An error here is not reported by itself: without the folder, opening the temporary file below
  // fails and that is what the caller hears.
  std::filesystem::create_directories(dir_, ec);
  std::string doc(kMagic, sizeof(kMagic));
  put(doc, key);
  put(doc, static_cast<uint64_t>(tiles.size()));
  doc += tiles;
  put(doc, fnv(tiles.data(), tiles.size()));
  const std::filesystem::path target = file_for(name);
  sweep_orphans(dir_, target.filename().string() + ".tmp");
  // Unique per process, so two runs baking the same scene do not write into one file.
  const std::filesystem::path tmp = target.string() + ".tmp" + std::to_string(::getpid());
  {
    // The inner scope closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(doc.data(), static_cast<std::streamsize>(doc.size())) || !out.flush()) {
      if (error) *error = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    if (error) *error = "cannot replace " + target.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace ef::nav
