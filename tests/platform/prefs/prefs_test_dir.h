/*
 * Gives a test its own directory under the system temp path and the means to look behind a store's
 * back. SetUp derives the path and empties it, make_store opens a store there whose log lines land
 * in logs_, and the byte helpers plant or read raw file contents without going through the store.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"

namespace ef::test {

// Fresh directory per test plus a log sink, so each test sees only its own files and lines.
class PrefsTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised names contain '/', which must not become subfolders.
        std::string name = "ef_prefs_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The process id keeps test binaries running at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / name;
        // An aborted run never reaches TearDown, so leftovers under the same name are cleared
        // first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "settings.txt";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    PrefsStore make_store() { return make_store(file_); }
    PrefsStore make_store(const std::filesystem::path& file) {
        // The sink captures this, so the store must not outlive the fixture.
        return PrefsStore(file, [this](const std::string& line) { logs_.push_back(line); });
    }

    static std::string read_bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a store opens the file.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Looks at the top level of dir_ only, in no guaranteed order.
    std::vector<std::filesystem::path> bad_files() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
        }
        return out;
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<std::string> logs_;
};

}  // namespace ef::test
