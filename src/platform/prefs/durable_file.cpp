#include "platform/prefs/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ef {
namespace {

namespace fs = std::filesystem;

std::string errno_text(const char* what, const fs::path& p) {
    return std::string(what) + " '" + p.string() + "': " + std::strerror(errno);
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool write_synced(const fs::path& file, std::string_view content, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno_text("cannot create", file);
        return false;
    }
    bool ok = write_all(fd, content);
    if (!ok) error = errno_text("cannot write", file);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno_text("cannot fsync", file);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno_text("cannot close", file);
    }
    return ok;
}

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
    out += std::string(suffix);
    return out;
}

// Points `backup` at the current `file` via an atomic rename, so some backup always exists.
bool refresh_backup(const fs::path& file, const fs::path& backup, const std::string& current,
                    std::string& error) {
    const fs::path staged = with_suffix(backup, ".tmp");
    ::unlink(staged.c_str());
    // Some phone storage has no hard links; a synced copy serves the same purpose.
    if (::link(file.c_str(), staged.c_str()) != 0 && !write_synced(staged, current, error)) return false;
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        error = errno_text("cannot rename backup to", backup);
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace

FileReadResult read_whole_file(const fs::path& file) {
    FileReadResult result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? FileReadStatus::missing : FileReadStatus::error;
        result.error = errno_text("cannot open", file);
        return result;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = errno_text("cannot read", file);
            ::close(fd);
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = FileReadStatus::ok;
    return result;
}

bool write_file_durably(const fs::path& file, const fs::path& backup, std::string_view content,
                        const std::function<bool(std::string_view)>& is_valid, std::string& error) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory '" + dir.string() + "': " + ec.message();
        return false;
    }
    const fs::path temp = with_suffix(file, ".tmp");
    if (!write_synced(temp, content, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    const FileReadResult current = read_whole_file(file);
    if (current.status == FileReadStatus::ok && is_valid(current.bytes) &&
        !refresh_backup(file, backup, current.bytes, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno_text("cannot rename temp file over", file);
        ::unlink(temp.c_str());
        return false;
    }
    return fsync_dir(dir, error);
}

fs::path move_aside(const fs::path& file, std::string& error) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = with_suffix(file, ".bad-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        if (::rename(file.c_str(), target.c_str()) != 0) {
            error = errno_text("cannot rename", file);
            return {};
        }
        std::string ignored;
        fsync_dir(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ignored);
        return target;
    }
    error = "no free name to move '" + file.string() + "' aside";
    return {};
}

}  // namespace ef
