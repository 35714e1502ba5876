#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ef {

// not_regular: a directory, device, FIFO or socket sits at the path; it is never opened
// for reading (a FIFO would block) and never replaced.
enum class FileReadStatus { ok, missing, not_regular, too_large, error };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::error;
    std::string bytes;
    std::string error;
};

// Reads a regular file of at most `max_bytes`; anything else fails with a reason.
FileReadResult read_whole_file(const std::filesystem::path& file, size_t max_bytes);

// Replaces `file` with `content` so that a crash at any instant leaves a complete
// version on disk: temp file + fsync, a separate synced copy of the previous `file`
// as `backup` (only if `is_valid` accepts it, so a good backup is never replaced by
// junk), atomic rename, directory fsync. `file` and `backup` are never the same inode.
// Refuses to replace anything but a regular file; a previous `file` larger than
// `max_bytes` is not kept. Creates the directory if needed. False + `error` on failure.
bool write_file_durably(const std::filesystem::path& file, const std::filesystem::path& backup,
                        std::string_view content, size_t max_bytes,
                        const std::function<bool(std::string_view)>& is_valid, std::string& error);

// Renames the regular file `file` to the first free `<file>.bad-<n>`; returns the new
// path, or empty with `error` set when it could not be moved.
std::filesystem::path move_aside(const std::filesystem::path& file, std::string& error);

}  // namespace ef
