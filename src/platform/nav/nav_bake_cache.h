#pragma once
// Baked navigation meshes kept on disk between runs, one file per scene, so loading a level does
// not voxelise it again. A file is used only when its key (a hash of the level's triangles and
// the build settings) matches, its checksum holds and every tile passes a structural check;
// anything else is ignored and baked again. Writes go to a temporary file renamed into place, so
// a reader never sees half a file. A folder that cannot be written only means no cache.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ef::nav {

class NavBakeCache {
 public:
  explicit NavBakeCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file_for(const std::string& name) const;

  // The baked tiles stored for `name` under `key`; nullopt when missing, stale or damaged.
  std::optional<std::string> read(const std::string& name, uint64_t key) const;
  // False (with a reason) when the folder or file cannot be written.
  bool write(const std::string& name, uint64_t key, const std::string& tiles, std::string* error = nullptr) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace ef::nav
