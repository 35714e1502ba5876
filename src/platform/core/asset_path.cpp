/*
 * Turns a relative asset name into a path under a root folder and reads files with a size limit,
 * reporting failures as a reason in why.
 */
#include "platform/core/asset_path.h"

#include "platform/prefs/durable_file.h"

namespace ef {

bool resolve_asset_path(const std::filesystem::path& root, std::string_view relative, std::filesystem::path& out,
                        std::string& why) {
  std::string quoted = "\"";  // += because `"x" + std::string` trips a false -Wrestrict in g++ 12
  quoted += relative;
  quoted += '"';
  if (relative.empty()) {
    why = "empty file name";
    return false;
  }
  if (relative.find('\0') != std::string_view::npos) {
    why = "file name with a NUL byte";
    return false;
  }
  const std::filesystem::path p(relative);
  // Joining with / would let an absolute right side replace root, so such paths are refused before
  // the join.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    why = quoted + " is an absolute path; asset paths are relative to the assets folder";
    return false;
  }
  // Compares whole components: a/../b is refused although it would end inside root, while a..b
  // passes.
  for (const auto& part : p) {
    if (part == "..") {
      why = quoted + " leaves the assets folder";
      return false;
    }
  }
  out = root / p;
  return true;
}

bool read_asset_file(const std::filesystem::path& file, std::string& out, std::string& why, size_t max_bytes) {
  // out changes only on success.
  FileReadResult r = read_whole_file(file, max_bytes);
  switch (r.status) {
    case FileReadStatus::ok: out = std::move(r.bytes); return true;
    case FileReadStatus::missing: why = "file not found"; return false;
    default: why = r.error; return false;
  }
}

}  // namespace ef
