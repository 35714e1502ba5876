// The test folder helper clears the folders this same test's dead runs left, and nothing else:
// not a live run's, not another test's, not one whose number no process can have.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

// A process number that was just in use and is free now.
pid_t dead_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(FreshTestDir, ClearsOnlyThisTestsFoldersOfDeadRuns) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string self = std::string("_") + info->test_suite_name() + "_" + info->name();
  // A prefix of this run alone, so runs beside it see none of these folders.
  const std::string prefix = "ef_dirs" + std::to_string(::getpid());
  const fs::path tmp = fs::temp_directory_path();
  const std::string dead = std::to_string(dead_pid());
  struct Left {
    std::string name;
    bool kept;
  };
  const Left left[] = {
      {prefix + "_" + dead + self, false},                           // this test, its run gone
      {prefix + "_" + std::to_string(::getppid()) + self, true},     // this test, a live run
      {prefix + "_" + dead + "_Other_Test", true},                   // another test
      {prefix + "_" + dead + "_X" + self, true},                     // another test ending alike
      {prefix + "_99999999999999999999" + self, true},               // past any number
      {prefix + "_" + std::to_string(4294967296LL + std::stoll(dead)) + self, true},  // would wrap onto it
      {prefix + "_-" + dead + self, true},
  };
  for (const Left& l : left) fs::create_directories(tmp / l.name / "inside");

  fs::path dir;
  EXPECT_NO_THROW(dir = fresh_test_dir(prefix));
  EXPECT_TRUE(!dir.empty() && fs::is_directory(dir));
  for (const Left& l : left) {
    EXPECT_EQ(fs::exists(tmp / l.name), l.kept) << l.name;
    fs::remove_all(tmp / l.name);
  }
  if (!dir.empty()) fs::remove_all(dir);
}

}  // namespace
}  // namespace ef::test
