// SIGKILLs the game at random instants while its own frame loop saves settings, then starts it
// again: every start must see one complete version, never older than the last save that landed.
// ctest runs a few rounds; scripts/kill_test.sh runs the full count (EF_KILL_ROUNDS).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_codec.h"
#include "support/test_dir.h"

extern char** environ;

namespace ef::test {
namespace {

namespace fs = std::filesystem;

// Keys the game itself uses, all holding one generation number per save.
const std::vector<std::string> kKeys = {"generation", "en_son_level", "ses_duzeyi", "max_kill"};
constexpr int kGenerationsPerRun = 400;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_script(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

pid_t spawn_game(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The generation of a whole, consistent file; -1 when damaged, 0 when absent.
int32_t generation_in(const fs::path& file, std::string& why) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return 0;
    const PrefsDecodeResult d = decode_prefs(read_bytes(file));
    if (!d.ok) {
        why = d.error;
        return -1;
    }
    const auto g = d.values.find("generation");
    if (g == d.values.end()) {
        why = "no generation key";
        return -1;
    }
    for (const auto& k : kKeys) {
        const auto it = d.values.find(k);
        if (it == d.values.end() || it->second != g->second) {
            why = "key " + k + " is not at generation " + std::to_string(g->second);
            return -1;
        }
    }
    return g->second;
}

int rounds_to_run() {
    const char* env = std::getenv("EF_KILL_ROUNDS");
    return env ? std::atoi(env) : 8;
}

TEST(GameKillTest, EveryStartSeesTheLatestCompleteSave) {
    const fs::path dir = fresh_test_dir("ef_game_kill");
    const fs::path prefs = dir / "settings.txt";
    const fs::path writer_script = dir / "write.txt";
    const fs::path check_script = dir / "check.txt";
    const fs::path out = dir / "out.txt";
    const std::string exe = EF_GAME_EXE;
    std::mt19937 rng(0xEF13);
    // The game starts in about 50 ms and then saves every frame.
    std::uniform_int_distribution<int> delay_us(0, 150'000);

    const int rounds = rounds_to_run();
    int32_t latest = 0;
    int killed_after_a_save = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string script;
        for (int g = latest + 1; g <= latest + kGenerationsPerRun; ++g) {
            for (const auto& k : kKeys) script += "prefs set " + k + " " + std::to_string(g) + "\n";
            script += "frames 1\n";
        }
        // Then keep running without saving: on a fast disk the saves can end before the kill.
        script += "frames 1000000\n";
        write_script(writer_script, script);

        const pid_t pid = spawn_game({exe, "--headless", "--prefs", prefs.string(), "--script", writer_script.string()},
                                     dir / "writer_out.txt");
        ASSERT_GT(pid, 0);
        // Watch the file until the kill: what a reader saw is a save that landed. Every other
        // round waits for the first save first, so kills land mid-save however slow the start.
        int32_t seen = latest;
        const auto poll = [&] {
            std::string why;
            const int32_t g = generation_in(prefs, why);
            EXPECT_GE(g, 0) << "round " << round << ": a reader saw a damaged file: " << why;
            seen = std::max(seen, g);
            ::usleep(500);
        };
        const bool during_saves = round % 2 == 1;
        if (during_saves) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (seen == latest && std::chrono::steady_clock::now() < give_up) poll();
        }
        const auto kill_at = std::chrono::steady_clock::now() +
                             std::chrono::microseconds(during_saves ? delay_us(rng) / 5 : delay_us(rng));
        while (std::chrono::steady_clock::now() < kill_at) poll();
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the game ended by itself, status " << status
                                         << "\n" << read_bytes(dir / "writer_out.txt");
        if (seen > latest) ++killed_after_a_save;
        ASSERT_FALSE(::testing::Test::HasFailure());

        struct stat main_st {}, bak_st {};
        if (::stat(prefs.c_str(), &main_st) == 0 && ::stat((prefs.string() + ".bak").c_str(), &bak_st) == 0) {
            ASSERT_NE(main_st.st_ino, bak_st.st_ino) << "round " << round << ": backup shares the file's inode";
        }
        std::string why;
        const int32_t on_disk = generation_in(prefs, why);
        ASSERT_GE(on_disk, seen) << "round " << round << ": " << (on_disk < 0 ? why : "went back in time");

        // The next start must see exactly that version, say nothing about damage, and keep it.
        std::string check;
        for (const auto& k : kKeys) {
            check += on_disk == 0 ? "expect pref " + k + " absent\n"
                                  : "expect pref " + k + " == " + std::to_string(on_disk) + "\n";
        }
        write_script(check_script, check);
        const pid_t checker =
            spawn_game({exe, "--headless", "--prefs", prefs.string(), "--script", check_script.string()}, out);
        ASSERT_GT(checker, 0);
        ASSERT_EQ(::waitpid(checker, &status, 0), checker);
        const std::string said = read_bytes(out);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ":\n" << said;
        ASSERT_EQ(said.find("prefs:"), std::string::npos) << "round " << round << ":\n" << said;
        latest = on_disk;
    }
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
    }
    EXPECT_GT(latest, 0) << "the game never completed a save";
    EXPECT_GT(killed_after_a_save, 0) << "no kill landed while the game was saving";
    std::printf("%d kills, %d after a save had landed, last generation %d\n", rounds, killed_after_a_save, latest);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ef::test
