#pragma once
// Names that data files give for other files ("animations/door", "scenes/level_2.json") stay
// inside the assets folder, and asset files are read with a size cap: a hostile or broken
// file may be refused, never followed out of the folder or read without end.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ef {

inline constexpr size_t kMaxAssetFileBytes = size_t{64} << 20;

// `root / relative` when `relative` is a plain relative path with no ".." part; else false + why.
bool resolve_asset_path(const std::filesystem::path& root, std::string_view relative, std::filesystem::path& out,
                        std::string& why);

// The whole of a regular file (not a folder, device or FIFO) of at most `max_bytes`.
bool read_asset_file(const std::filesystem::path& file, std::string& out, std::string& why,
                     size_t max_bytes = kMaxAssetFileBytes);

}  // namespace ef
