// Paths the store must leave exactly as they are: unreadable files and anything that is not
// a regular file. Saving over them would destroy newer data or a system node.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"
#include "prefs_test_dir.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

using PrefsRefusalTest = PrefsTestDir;

// Reads through a fresh store, so the answer comes from disk; -1 means that no level was found.
int32_t stored_level(const fs::path& file) {
    PrefsStore store(file, nullptr);
    store.load();
    return store.get("level", -1);
}

// Each flush turns the version before it into the backup: {7, 9} leaves 9 in the main file and 7
// in ".bak", while a single level on a new path leaves no backup.
void save_levels(const fs::path& file, std::initializer_list<int32_t> levels) {
    PrefsStore store(file, nullptr);
    for (int32_t level : levels) {
        store.set("level", level);
        ASSERT_TRUE(store.flush());
    }
}

// Runs `body` in a child process without root rights (root reads any file regardless of
// its mode) and returns what it printed, one field a line.
std::vector<std::string> run_unprivileged(const fs::path& dir, const std::function<std::string()>& body) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        // The child must be able to rename inside the folder, or the test would miss the fault.
        EXPECT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    }
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // The child gets a copy of the test's memory, so results can come back only as text through
    // the pipe. It leaves by _exit, which skips the exit handlers and stdio buffers inherited from
    // the test program.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group has to be dropped first, because after setuid the process no longer has the
        // right to change it.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const std::string out = body();
        // Separate exit codes let the status printed by the parent tell a failed drop of rights
        // (3) from a short write (4).
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(4);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    // Reads until end of file, which comes only because the parent closed its own write end above.
    // Waiting for the child first could hang both if the output filled the pipe.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::vector<std::string> lines;
    // "7\nnot saved\n" gives two fields with no empty third, and a last line without a newline is
    // kept as well.
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
}

TEST_F(PrefsRefusalTest, UnreadableFileIsNeverOverwrittenWithTheOlderBackup) {
    save_levels(file_, {7, 9});
    // Mode 0 forbids reading, but a rename needs rights on the folder only, so the store could
    // still replace this file if it tried.
    ASSERT_EQ(::chmod(file_.c_str(), 0), 0);

    const std::vector<std::string> seen = run_unprivileged(dir_, [this] {
        std::vector<std::string> logs;
        PrefsStore store(file_, [&](const std::string& line) { logs.push_back(line); });
        store.load();
        // The fields go out in the order checked below: loaded level, result of the flush, number
        // of log lines, then the lines themselves.
        std::string out = std::to_string(store.get("level", -1)) + "\n";
        store.set("level", 10);
        out += store.flush() ? "saved\n" : "not saved\n";
        out += std::to_string(logs.size()) + "\n";
        for (const auto& l : logs) out += l + "\n";
        return out;
    });
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "7") << "runs on the backup it could read";
    EXPECT_EQ(seen[1], "not saved");
    EXPECT_EQ(seen[2], "1") << "one line says why";
    EXPECT_NE(seen[3].find(file_.string()), std::string::npos) << seen[3];
    EXPECT_NE(seen[3].find("unreadable"), std::string::npos) << seen[3];

    // Reading is allowed again so that the contents can be checked.
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    EXPECT_EQ(stored_level(file_), 9) << "the newest save survived";
    // += appends to the text of a temporary copy and leaves file_ as it was; / would have added a
    // new path component.
    EXPECT_EQ(stored_level(fs::path(file_) += ".bak"), 7);
    EXPECT_TRUE(bad_files().empty());
}

// An object to put where the settings file belongs, with a check that it is still that same object
// afterwards.
struct Planted {
    const char* name;
    void (*plant)(const fs::path& at);
    bool (*still_there)(const fs::path& at);
};

bool is_symlink_to(const fs::path& at, const char* target) {
    std::error_code ec;
    // symlink_status looks at the link and not at its target, so a link replaced by a regular file
    // gives false. The error code versions make a missing path false too, without throwing.
    return fs::is_symlink(fs::symlink_status(at, ec)) && fs::read_symlink(at, ec) == target;
}

const Planted kPlanted[] = {
    {"directory", [](const fs::path& at) { fs::create_directory(at); },
     [](const fs::path& at) { return fs::is_directory(fs::symlink_status(at)); }},
    // Opening a FIFO for reading waits for a writer that never comes.
    {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
     [](const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }},
    {"null_device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
     [](const fs::path& at) { return is_symlink_to(at, "/dev/null"); }},
    // Endless: reading it whole would never finish.
    {"zero_device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
     [](const fs::path& at) { return is_symlink_to(at, "/dev/zero"); }},
};

class PrefsPlantedTest : public PrefsTestDir, public ::testing::WithParamInterface<Planted> {};

TEST_P(PrefsPlantedTest, NonRegularPathIsNeitherReadNorReplaced) {
    GetParam().plant(file_);
    PrefsStore store = make_store();
    store.load();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("not a regular file"), std::string::npos) << logs_[0];
    // Loading has already marked the store as not writable, so the flush below refuses without
    // another log line.
    EXPECT_FALSE(store.writable());

    store.set("level", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs_.size(), 1u) << "the refusal was said once, at load";
    EXPECT_TRUE(GetParam().still_there(file_));
    EXPECT_TRUE(bad_files().empty());
    // The refusal must come before any work on disk, so neither a temp file nor a backup may
    // appear.
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".tmp"));
    EXPECT_FALSE(fs::exists(store.backup_file()));
}

TEST_P(PrefsPlantedTest, NonRegularPathFallsBackToAReadableBackup) {
    save_levels(file_, {4, 5});
    // The name must be free before planting; the backup with level 4 stays.
    fs::remove(file_);
    GetParam().plant(file_);
    PrefsStore store = make_store();
    store.load();
    EXPECT_EQ(store.get("level", 0), 4);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("backup"), std::string::npos) << logs_[0];
    store.set("level", 6);
    // A good backup lets the game run but doesn't make the main path writable: 6 stays in memory
    // and the backup keeps 4.
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(GetParam().still_there(file_));
    EXPECT_EQ(stored_level(store.backup_file()), 4);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsPlantedTest, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsRefusalTest, OversizedFileIsDamageAndIsNotReadWhole) {
    save_levels(file_, {1, 2});
    // Sparse, so it costs no disk; reading it whole would cost the memory.
    ASSERT_EQ(::truncate(file_.c_str(), static_cast<off_t>(PrefsStore::kMaxFileBytes) + 1), 0);
    PrefsStore store = make_store();
    store.load();
    // The backup from the first flush holds 1. Unlike a directory or a device, an oversized
    // regular file counts as corrupt, so it is also moved aside.
    EXPECT_EQ(store.get("level", 0), 1);
    ASSERT_FALSE(logs_.empty());
    EXPECT_NE(logs_[0].find("larger than"), std::string::npos) << logs_[0];
    EXPECT_EQ(bad_files().size(), 1u);
}

TEST_F(PrefsRefusalTest, SettingsThatWouldNotLoadAgainAreNotSaved) {
    PrefsStore store = make_store();
    // The key alone fills the limit, so the header, quotes and value push the file over it. A
    // later load would reject such a file, so the flush must fail before creating one.
    store.set(std::string(PrefsStore::kMaxFileBytes, 'k'), 1);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("limit"), std::string::npos) << logs_[0];
    EXPECT_FALSE(fs::exists(file_));
}

// A save must not reuse a leftover temp name: a FIFO planted there would block the write.
TEST_F(PrefsRefusalTest, LeftoverTempFilesDoNotBlockOrBreakASave) {
    save_levels(file_, {1});
    ASSERT_EQ(::mkfifo((fs::path(file_) += ".tmp").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((fs::path(file_) += ".bak.tmp").c_str(), 0644), 0);
    // The file already holds 1, so the first flush here also writes a backup and both planted
    // names come into play. The second leaves 3 with 2 behind it.
    save_levels(file_, {2, 3});
    EXPECT_EQ(stored_level(file_), 3);
    EXPECT_EQ(stored_level(fs::path(file_) += ".bak"), 2);
}

}  // namespace
}  // namespace ef::test
