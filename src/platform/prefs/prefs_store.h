#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/prefs_codec.h"

namespace ef {

// Persistent key -> int32 settings that survive crashes and power loss.
// Not thread-safe; never throws through its API. Keys are never deleted.
class PrefsStore {
public:
    using LogFn = std::function<void(const std::string&)>;

    PrefsStore(std::filesystem::path file, LogFn log);

    // Larger settings files count as damaged; saves that would exceed it are refused.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    // Replaces the in-memory values with the stored ones. A missing file is a first
    // run; a damaged one is kept aside as `<file>.bad-<n>` and the backup is used.
    // A file that cannot be read, or a path that is not a regular file, is left as it
    // is: the run goes on with the backup (or defaults) and never writes to the file.
    void load();

    // Writes only when dirty. On failure logs one line, keeps values, stays dirty.
    // Fails without a word when load() refused the file (it already said why).
    bool flush();

    int32_t get(std::string_view key, int32_t default_value) const;
    void set(std::string_view key, int32_t value);
    bool has(std::string_view key) const;
    bool dirty() const { return dirty_; }
    bool writable() const { return writable_; }
    std::vector<std::pair<std::string, int32_t>> entries() const;  // sorted by key

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path backup_file() const;

private:
    void log(const std::string& line) const;
    // refused: unreadable or not a regular file, left in place.
    enum class Source { valid, missing, damaged, refused };
    // Reads and checks `path`; a damaged file is moved aside and `problem` describes it.
    Source read_source(const std::filesystem::path& path, PrefsMap& out, std::string& problem) const;

    std::filesystem::path file_;
    LogFn log_;
    PrefsMap values_;
    bool dirty_ = false;
    bool writable_ = true;
};

}  // namespace ef
