/*
 * Checks how the settings path is chosen from the SDL folder, the home folder or the working
 * directory, first with plain arguments and then through the real environment.
 */
#include "platform/prefs/pref_path.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "prefs_test_dir.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

TEST(PrefsFileFor, PrefersSdlFolderThenHomeThenWorkingDirectory) {
    // Null and empty strings must both count as absent, so each input is tried with both.
    struct Case {
        const char* sdl;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/data/user/emberfall/", "/home/u", "/data/user/emberfall/settings.txt"},
        {nullptr, "/home/u", "/home/u/.local/share/emberfall/settings.txt"},
        {"", "/home/u", "/home/u/.local/share/emberfall/settings.txt"},
        {nullptr, nullptr, "./.local/share/emberfall/settings.txt"},
        {nullptr, "", "./.local/share/emberfall/settings.txt"},
    };
    for (const Case& c : cases) {
        // Normalising both sides compares the paths themselves, so a leading "./" or a doubled
        // slash makes no difference.
        EXPECT_EQ(prefs_file_for(c.sdl, c.home).lexically_normal(), c.expected.lexically_normal())
            << (c.sdl ? c.sdl : "null") << " / " << (c.home ? c.home : "null");
    }
}

using DefaultPrefsFile = PrefsTestDir;

TEST_F(DefaultPrefsFile, LivesInTheUserDataFolder) {
    // SDL honours XDG_DATA_HOME on desktop Linux; point it at the scratch folder.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    const fs::path file = default_prefs_file();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");

    // The variable is already restored here, so a failed check can't leave the scratch folder set
    // for later tests.
    EXPECT_EQ(file.filename(), "settings.txt");
    EXPECT_TRUE(file.string().starts_with(dir_.string())) << file;
    EXPECT_NE(file.string().find("emberfall"), std::string::npos) << file;
}

}  // namespace
}  // namespace ef::test
