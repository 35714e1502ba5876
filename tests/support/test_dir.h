#pragma once
// A fresh, empty folder for the running test: unique per process, suite and test, and flat (a
// parameterised test's '/' does not make subfolders that would outlive the test). The same
// test's folders left by processes that are gone (a death test's child never cleans up) are
// taken away first, so runs do not pile folders up in the temp directory.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <charconv>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace ef::test {

inline std::string flat_name(std::string name) {
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

inline void remove_dead_runs(const std::filesystem::path& tmp, const std::string& prefix, const std::string& test) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.size() <= prefix.size() + 1 + test.size() || n.compare(0, prefix.size() + 1, prefix + "_") != 0 ||
        n.compare(n.size() - test.size(), test.size(), test) != 0)
      continue;
    // Only a number a process can have: a longer one neither throws nor wraps onto another pid.
    const char* first = n.data() + prefix.size() + 1;
    const char* last = n.data() + n.size() - test.size();
    pid_t pid = 0;
    const auto [end, err] = std::from_chars(first, last, pid);
    if (err != std::errc() || end != last || pid <= 0) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
  }
}

inline std::filesystem::path fresh_test_dir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? flat_name(std::string("_") + info->test_suite_name() + "_" + info->name()) : "";
  const auto tmp = std::filesystem::temp_directory_path();
  if (!test.empty()) remove_dead_runs(tmp, flat_name(prefix), test);
  auto dir = tmp / (flat_name(prefix) + "_" + std::to_string(::getpid()) + test);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace ef::test
