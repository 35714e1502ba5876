/*
 * Reads, replaces and sets aside whole files with POSIX calls, describing failures as text for the
 * caller. A replacement stages the new content in a synced temp file beside the target, copies the
 * current file into the backup if the caller's check accepts it, then renames the temp over the
 * target and syncs the directory. The order matters: the old file keeps its name until the final
 * rename, and the backup is settled before that. Temp names are fixed, so writes to the same file
 * must not overlap.
 */
#include "platform/prefs/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ef {
namespace {

namespace fs = std::filesystem;

// Built with += because `"'" + std::string` trips a false -Wrestrict in g++ 12.
std::string quoted(const fs::path& p) {
    std::string s = "'";
    s += p.string();
    s += "'";
    return s;
}

// Reads errno itself, so call it right after the failing call, before a close or unlink can
// overwrite the value.
std::string errno_text(const char* what, const fs::path& p) {
    return std::string(what) + " '" + p.string() + "': " + std::strerror(errno);
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string not_regular_text(const fs::path& p, mode_t mode) {
    return quoted(p) + " is " + kind_of(mode) + ", not a regular file";
}

// True when `p` is absent or a regular file (symlinks followed), so renaming over it is safe.
bool replaceable(const fs::path& p, std::string& error) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        // A dangling symlink also gives ENOENT and counts as absent; the later rename replaces the
        // link itself.
        if (errno == ENOENT) return true;
        error = errno_text("cannot inspect", p);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    error = "refusing to replace " + not_regular_text(p, st.st_mode);
    return false;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may accept only part: with 10 bytes pending and 4 taken, the view shrinks to the
        // last 6 and the loop goes on.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Always a fresh inode: a leftover of an earlier crash (or a FIFO planted there) is
// removed first, and O_EXCL refuses whatever could not be.
bool write_synced(const fs::path& file, std::string_view content, std::string& error) {
    ::unlink(file.c_str());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = errno_text("cannot create", file);
        return false;
    }
    bool ok = write_all(fd, content);
    if (!ok) error = errno_text("cannot write", file);
    // The content must be on disk before the caller renames this file into place, or a crash could
    // leave the final name on incomplete data.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno_text("cannot fsync", file);
    }
    // Close runs even after a failure, to release the descriptor, but its own error is reported
    // only when nothing failed earlier, so the first cause survives.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno_text("cannot close", file);
    }
    return ok;
}

// A rename changes the directory, not the file, so syncing the file alone does not make its new
// name survive a crash.
bool fsync_dir(const fs::path& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno_text("cannot open directory", dir);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = errno_text("cannot fsync directory", dir);
    ::close(fd);
    return ok;
}

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    // += appends to the name itself, so prefs.json becomes prefs.json.tmp in the same directory,
    // where a rename stays atomic.
    out += std::string(suffix);
    return out;
}

// Makes `backup` a synced copy of `current` via an atomic rename, so some backup always
// exists. A copy, never a hard link: one inode under both names would let in-place
// damage destroy both at once.
bool refresh_backup(const fs::path& backup, const std::string& current, std::string& error) {
    if (!replaceable(backup, error)) return false;
    const fs::path staged = with_suffix(backup, ".tmp");
    if (!write_synced(staged, current, error)) {
        ::unlink(staged.c_str());
        return false;
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        error = errno_text("cannot rename backup to", backup);
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace

FileReadResult read_whole_file(const fs::path& file, size_t max_bytes) {
    FileReadResult result;
    const auto too_large = [&] {
        result.status = FileReadStatus::too_large;
        result.bytes.clear();
        result.error = quoted(file) + " is larger than " + std::to_string(max_bytes) + " bytes";
        return result;
    };
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        result.status = errno == ENOENT ? FileReadStatus::missing : FileReadStatus::error;
        result.error = errno_text("cannot open", file);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = FileReadStatus::not_regular;
        result.error = not_regular_text(file, st.st_mode);
        return result;
    }
    // The limit is inclusive: with 4096, a file of 4096 bytes passes and one of 4097 is refused
    // before opening.
    if (static_cast<uintmax_t>(st.st_size) > max_bytes) return too_large();
    // Non-blocking and checked again after opening, in case the path changed meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        result.status = errno == ENOENT ? FileReadStatus::missing : FileReadStatus::error;
        result.error = errno_text("cannot open", file);
        return result;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = FileReadStatus::not_regular;
        result.error = not_regular_text(file, st.st_mode);
        return result;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // status is left alone because it starts as error; only reaching the end of the file
            // turns it to ok.
            result.error = errno_text("cannot read", file);
            ::close(fd);
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buf, static_cast<size_t>(n));
        if (result.bytes.size() > max_bytes) {  // grew while we read
            ::close(fd);
            return too_large();
        }
    }
    ::close(fd);
    result.status = FileReadStatus::ok;
    return result;
}

bool write_file_durably(const fs::path& file, const fs::path& backup, std::string_view content, size_t max_bytes,
                        const std::function<bool(std::string_view)>& is_valid, std::string& error) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory '" + dir.string() + "': " + ec.message();
        return false;
    }
    if (!replaceable(file, error)) return false;
    const fs::path temp = with_suffix(file, ".tmp");
    if (!write_synced(temp, content, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    const FileReadResult current = read_whole_file(file, max_bytes);
    // A current file that is missing, too large, unreadable or rejected leaves the old backup as
    // it was and the write goes on; only a failed refresh stops it.
    if (current.status == FileReadStatus::ok && is_valid(current.bytes) &&
        !refresh_backup(backup, current.bytes, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno_text("cannot rename temp file over", file);
        ::unlink(temp.c_str());
        return false;
    }
    // The new content is already in place here, so false means the directory sync failed, not that
    // the old file is still there.
    return fsync_dir(dir, error);
}

fs::path move_aside(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(file, ec))) {
        error = quoted(file) + " is not a regular file";
        return {};
    }
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = with_suffix(file, ".bad-" + std::to_string(n));
        // symlink_status does not follow links, so a dangling one still counts as taken. With
        // .bad-1 and .bad-2 present, the file becomes .bad-3.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        if (::rename(file.c_str(), target.c_str()) != 0) {
            error = errno_text("cannot rename", file);
            return {};
        }
        // The move has already happened, so a failed directory sync is not reported and the new
        // path is still returned.
        std::string ignored;
        fsync_dir(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ignored);
        return target;
    }
    error = "no free name to move '" + file.string() + "' aside";
    return {};
}

}  // namespace ef
