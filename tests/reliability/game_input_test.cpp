// The real game started with what a hostile tester typed: it must refuse clearly and quickly,
// never pass, hang or run something else.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace ef::test {
namespace {

struct GameRun {
    const char* name;
    const char* args;  // after the game and its settings file; {dir} is a scratch folder
    int exit_code;
    const char* must_mention;
};

const GameRun kGameRuns[] = {
    {"script_is_a_folder", "--headless --script {dir}", 1, "directory"},
    {"script_is_the_zero_device", "--headless --script /dev/zero", 1, "device"},
    {"script_is_missing", "--headless --script {dir}/nope.txt", 1, "not found"},
    {"scene_wraps", "--headless --scene 4294967298 --frames 1", 2, "outside"},
    {"frames_negative", "--headless --frames -5", 2, "outside"},
    {"size_with_junk", "--size 640x480junk", 2, "--size"},
};

class GameInputTest : public ::testing::TestWithParam<GameRun> {};

TEST_P(GameInputTest, RefusedWithAClearLine) {
    const auto dir = fresh_test_dir("ef_game_input");
    std::string args = GetParam().args;
    for (size_t at; (at = args.find("{dir}")) != std::string::npos;) args.replace(at, 5, dir.string());
    const auto out = dir / "out.txt";
    const std::string cmd = std::string(EF_GAME_EXE) + " --prefs " + (dir / "p.txt").string() + " " + args + " >" +
                            out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exit_code) << said;
    EXPECT_NE(said.find(GetParam().must_mention), std::string::npos) << said;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameInputTest, ::testing::ValuesIn(kGameRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ef::test
