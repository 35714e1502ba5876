#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ef {

enum class FileReadStatus { ok, missing, error };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::error;
    std::string bytes;
    std::string error;
};

FileReadResult read_whole_file(const std::filesystem::path& file);

// Replaces `file` with `content` so that a crash at any instant leaves a complete
// version on disk: temp file + fsync, previous `file` kept as `backup` (only if
// `is_valid` accepts it, so a good backup is never replaced by junk), atomic rename,
// directory fsync. Creates the directory if needed. False + `error` on failure.
bool write_file_durably(const std::filesystem::path& file, const std::filesystem::path& backup,
                        std::string_view content, const std::function<bool(std::string_view)>& is_valid,
                        std::string& error);

// Renames `file` to the first free `<file>.bad-<n>`; returns the new path, or empty
// with `error` set when it could not be moved.
std::filesystem::path move_aside(const std::filesystem::path& file, std::string& error);

}  // namespace ef
