#pragma once
// A fresh, empty folder for the running test: unique per process, suite and test, and flat (a
// parameterised test's '/' does not make subfolders that would outlive the test).
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace ef::test {

inline std::filesystem::path fresh_test_dir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "_" + std::to_string(::getpid());
  if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace ef::test
