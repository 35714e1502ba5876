/*
 * Starts a separate writer program again and again, kills it after a random delay and loads what
 * it left on disk. The writer gives every key the same generation number and flushes in a loop, so
 * a mix of two versions shows up as unequal values. The files are kept from round to round, and
 * the writer continues from the generation it loads, so the number may never fall. A probe run
 * first measures the start-up time from which the range of delays is set.
 */
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"
#include "prefs_crash_keys.h"
#include "prefs_test_dir.h"

// Handed to posix_spawn so that the writer runs with the test's own environment.
extern char** environ;

namespace ef::test {
namespace {

using PrefsCrashTest = PrefsTestDir;

// SIGKILL the writer at random instants; every survivor file must be one whole version.
TEST_F(PrefsCrashTest, KillAtAnyInstantLeavesOneCompleteVersion) {
    constexpr int kRounds = 150;
    const std::string writer = EF_PREFS_CRASH_WRITER;
    const std::string target = file_.string();
    char* argv[] = {const_cast<char*>(writer.c_str()), const_cast<char*>(target.c_str()), nullptr};
    const auto spawn = [&] {
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv, environ), 0) << writer;
        return pid;
    };

    // Kills must land both before and after the first flush. How long a start takes depends on
    // the build (sanitizers) and the machine's load, so time one first.
    const auto started = std::chrono::steady_clock::now();
    const pid_t probe = spawn();
    ASSERT_GT(probe, 0);
    // The file's appearance marks the first finished flush; the 30 second limit keeps a broken
    // writer from hanging the test.
    while (!std::filesystem::exists(file_) && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        ::usleep(200);
    const auto first_flush_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    ::kill(probe, SIGKILL);
    ::waitpid(probe, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(file_)) << "the writer never completed a flush";
    // Both versions go, so the rounds begin with no settings and generation 0 is a possible
    // result.
    std::filesystem::remove(file_);
    std::filesystem::remove(target + ".bak");

    std::mt19937 rng(0xEF5EED);
    // A first flush after 20,000 us gives delays from 0 to 40,000 us, on both sides of it; a fast
    // start still gets the 25,000 us range.
    std::uniform_int_distribution<int> delay_us(0, std::max<int>(25'000, static_cast<int>(2 * first_flush_us)));
    int32_t previous = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = spawn();
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // An ordinary exit means the writer failed a flush or lost its parent, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself in round " << round << ", status " << status;

        // A shared inode would let one in-place write damage both versions.
        struct stat main_st {}, bak_st {};
        // Early kills can leave one or both files absent, and then there is nothing to compare.
        if (::stat(target.c_str(), &main_st) == 0 && ::stat((target + ".bak").c_str(), &bak_st) == 0) {
            ASSERT_NE(main_st.st_ino, bak_st.st_ino) << "round " << round << ": backup is a hard link";
        }

        std::vector<std::string> logs;
        PrefsStore store(file_, [&](const std::string& line) { logs.push_back(line); });
        store.load();
        // Recovering from the backup writes a log line, so silence means the main file itself was
        // whole.
        ASSERT_TRUE(logs.empty()) << "round " << round << ": " << logs.front();

        const int32_t generation = store.get(kGenerationKey, 0);
        ASSERT_GE(generation, previous) << "round " << round << " went backwards";
        // Zero is the default for a missing key, so the store must be truly empty and not just
        // lack this one entry.
        if (generation == 0) {
            ASSERT_TRUE(store.entries().empty()) << "round " << round;
        } else {
            ASSERT_EQ(store.entries().size(), kCrashKeys.size()) << "round " << round;
            for (std::string_view key : kCrashKeys) {
                ASSERT_EQ(store.get(key, -1), generation) << "round " << round << " key " << key;
            }
        }
        previous = generation;
    }
    EXPECT_GT(previous, 0) << "the writer never completed a flush";
    EXPECT_TRUE(bad_files().empty());
}

}  // namespace
}  // namespace ef::test
