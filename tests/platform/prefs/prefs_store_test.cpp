/*
 * Takes PrefsStore through its life on disk: saving, loading, keeping a backup, failing to write
 * and recovering from damage. Values live in memory until flush writes them, and a dirty flag
 * decides whether there is anything to write. A flush keeps the previous good file as the backup;
 * load moves a corrupt file aside under a numbered name and turns to that backup. The tests reload
 * through a new store, so they see what reached the disk, and the stores made by make_store report
 * into the shared logs_, whose line count is checked as closely as the values.
 */
#include "platform/prefs/prefs_store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "prefs_test_dir.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int32_t>>;

using PrefsStoreTest = PrefsTestDir;

// Built with += because `"'" + std::string` trips a false -Wrestrict in g++ 12.
std::string corrupt_line_for(const fs::path& file) {
    // Ends right after "is corrupt", so it matches whatever reason the store adds to its log line.
    std::string s = "'";
    s += file.string();
    s += "' is corrupt";
    return s;
}

TEST_F(PrefsStoreTest, OddKeysAndExtremeValuesRoundTripThroughTheFile) {
    // The key with a NUL passes its length of 8, as it would otherwise end after "nul". The first
    // UTF-8 literal is split because the hex escape would swallow the letters "be" that follow.
    Entries written = {
        {"", 7},
        {"plain", 0},
        {"with space", -1},
        {"a=b", 1},
        {"=", INT32_MIN},
        {" leading and trailing ", INT32_MAX},
        {"quote\"inside", 42},
        {"back\\slash\\", -42},
        {"\\x41 looks like an escape", 3},
        {std::string("tab\tnew\nline\r\x01\x7f"), 5},
        {std::string("nul\0byte", 8), 6},
        {"\xC3\xBC" "ber \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE9\x8D\xB5 \xF0\x9F\x94\xA5", 123456789},
        {std::string(1000, 'k'), -987654321},
    };
    PrefsStore store = make_store();
    for (const auto& [key, value] : written) store.set(key, value);
    // 99 is not among the written values, so a lost key can't pass for a stored one.
    for (const auto& [key, value] : written) EXPECT_EQ(store.get(key, 99), value) << key;
    ASSERT_TRUE(store.flush());

    PrefsStore reloaded = make_store();
    reloaded.load();
    // entries() comes back ordered by key, and sorting pairs compares the key first.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(reloaded.entries(), written);
    EXPECT_FALSE(reloaded.dirty());
    EXPECT_TRUE(logs_.empty());

    // Stays readable by eye: one line per key, versioned header, raw UTF-8.
    const std::string text = read_bytes(file_);
    EXPECT_TRUE(text.starts_with("emberfall-settings v1\n"));
    // The newline in front demands that the entry starts its own line, so a match inside a longer
    // key doesn't count.
    EXPECT_NE(text.find("\n\"a=b\" 1\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"=\" -2147483648\n"), std::string::npos);
    EXPECT_NE(text.find("\xE9\x8D\xB5"), std::string::npos);
}

TEST_F(PrefsStoreTest, NeverWrittenKeysGiveTheDefault) {
    PrefsStore store = make_store();
    store.load();
    EXPECT_TRUE(logs_.empty());  // first run is silent
    EXPECT_EQ(store.get("missing", -5), -5);
    EXPECT_FALSE(store.has("missing"));
    store.set("zero", 0);
    EXPECT_TRUE(store.has("zero"));
    // A stored 0 must not be mistaken for a missing key, which would give -5.
    EXPECT_EQ(store.get("zero", -5), 0);
    EXPECT_FALSE(store.has("Zero"));  // keys are case sensitive
}

TEST_F(PrefsStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    PrefsStore store = make_store();
    store.load();
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file_)) << "a clean store must not create a file";

    store.set("volume", 80);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    ASSERT_TRUE(fs::exists(file_));

    // With the file gone, any write would bring it back, so its absence shows that the flush left
    // the disk alone.
    fs::remove(file_);
    store.set("volume", 80);  // same value: nothing to save
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file_));

    store.set("volume", 81);
    // The unsaved 81 is dropped. The single flush left no backup and the file was removed, so load
    // finds nothing at all.
    store.load();  // load replaces memory with disk and is clean afterwards
    EXPECT_FALSE(store.dirty());
    EXPECT_FALSE(store.has("volume"));
}

TEST_F(PrefsStoreTest, EachFlushKeepsThePreviousVersionAsBackup) {
    PrefsStore store = make_store();
    store.set("level", 1);
    ASSERT_TRUE(store.flush());
    // The first save has no earlier version to keep.
    EXPECT_FALSE(fs::exists(store.backup_file()));
    store.set("level", 2);
    ASSERT_TRUE(store.flush());
    store.set("level", 3);
    ASSERT_TRUE(store.flush());

    PrefsStore backup = make_store(store.backup_file());
    backup.load();
    // After saving 1, 2 and 3, the backup is one step behind the main file.
    EXPECT_EQ(backup.get("level", 0), 2);
    PrefsStore current = make_store();
    current.load();
    EXPECT_EQ(current.get("level", 0), 3);
    EXPECT_TRUE(logs_.empty());
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".tmp"));
}

TEST_F(PrefsStoreTest, DamagedFileOnDiskNeverReplacesTheGoodBackup) {
    PrefsStore store = make_store();
    store.set("level", 1);
    ASSERT_TRUE(store.flush());
    store.set("level", 2);
    ASSERT_TRUE(store.flush());
    // At this point the main file holds 2 and the backup 1. The next flush must check the file on
    // disk before making it the backup, or this junk would replace the last good copy.
    write_bytes(file_, "damaged behind our back");
    store.set("level", 3);
    ASSERT_TRUE(store.flush());

    PrefsStore backup = make_store(store.backup_file());
    backup.load();
    EXPECT_EQ(backup.get("level", 0), 1);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(PrefsStoreTest, CreatesMissingDirectories) {
    // Two missing levels, one with a space in its name; load must accept the missing folder before
    // flush creates it.
    const fs::path nested = dir_ / "a" / "b c" / "settings.txt";
    PrefsStore store = make_store(nested);
    store.load();
    store.set("k", 1);
    ASSERT_TRUE(store.flush());
    PrefsStore reloaded = make_store(nested);
    reloaded.load();
    EXPECT_EQ(reloaded.get("k", 0), 1);
}

TEST_F(PrefsStoreTest, FailedFlushLogsOnceKeepsValuesAndRetries) {
    // A regular file where the directory should be makes every write fail, even as root.
    const fs::path blocker = dir_ / "blocker";
    write_bytes(blocker, "not a directory");
    const fs::path file = blocker / "settings.txt";
    PrefsStore store = make_store(file);
    store.set("score", 10);

    EXPECT_FALSE(store.flush());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(file.string()), std::string::npos) << logs_[0];
    // Staying dirty is what makes the next flush try again, with the value still in memory.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.get("score", 0), 10);

    // With the blocker gone, the same store can create the folder; the successful retry adds no
    // log line.
    fs::remove(blocker);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(logs_.size(), 1u);
    PrefsStore reloaded = make_store(file);
    reloaded.load();
    EXPECT_EQ(reloaded.get("score", 0), 10);
}

// ---- damaged files ----

struct Damage {
    const char* name;
    // Takes the bytes of a valid file and returns the damaged ones; the caller does the reading
    // and writing.
    std::string (*apply)(const std::string& good);
};

std::string flip_byte_at(std::string s, size_t pos) {
    // Changes a single bit, so the byte is sure to differ: '1' (0x31) becomes '5' (0x35) and 12345
    // turns into 52345, still a proper number that only the checksum can expose. pos must lie
    // inside s.
    s[pos] ^= 0x04;
    return s;
}

// The searches for "12345" and "volume" rely on both tests saving those entries before the damage
// is done.
const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated_half", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
    {"truncated_last_bytes", [](const std::string& s) { return s.substr(0, s.size() - 3); }},
    {"lost_final_newline", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
    {"flipped_value_byte", [](const std::string& s) { return flip_byte_at(s, s.find("12345")); }},
    {"flipped_key_byte", [](const std::string& s) { return flip_byte_at(s, s.find("volume")); }},
    {"flipped_checksum_byte", [](const std::string& s) { return flip_byte_at(s, s.size() - 2); }},
    {"line_dropped", [](const std::string& s) {
         // a is where the first entry starts, just after the header. Cutting from there past the
         // next newline leaves a file whose remaining lines are all well formed.
         const size_t a = s.find('\n') + 1;
         return s.substr(0, a) + s.substr(s.find('\n', a) + 1);
     }},
    {"garbage", [](const std::string& s) { return std::string("\x89PNG\r\n\x1a\n\0\0\xff garbage", 20) + s; }},
    {"future_version", [](const std::string& s) { return "emberfall-settings v2" + s.substr(s.find('\n')); }},
};

class PrefsDamageTest : public PrefsTestDir, public ::testing::WithParamInterface<Damage> {
protected:
    // Two saved versions, so the backup holds the first.
    void save_two_versions() {
        PrefsStore store = make_store();
        // volume is 1 in the backup and 2 in the main file, so its value tells which of them was
        // loaded.
        store.set("volume", 1);
        store.set("best time", 12345);
        ASSERT_TRUE(store.flush());
        store.set("volume", 2);
        ASSERT_TRUE(store.flush());
    }
    std::string damage_main_file() {
        // Needs a saved file. The damaged bytes are returned so that the copy moved aside can be
        // compared with them exactly.
        const std::string bad = GetParam().apply(read_bytes(file_));
        write_bytes(file_, bad);
        return bad;
    }
    static size_t count_mentioning(const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_P(PrefsDamageTest, RecoversFromBackupAndKeepsTheBadFile) {
    save_two_versions();
    const std::string bad = damage_main_file();

    PrefsStore store = make_store();
    store.load();
    EXPECT_EQ(store.get("volume", 0), 1);
    EXPECT_EQ(store.get("best time", 0), 12345);
    // Memory now holds the backup's values while the main file has been moved away, so there is
    // something to write although nobody called set.
    EXPECT_TRUE(store.dirty()) << "the main file should be restored on the next flush";

    const fs::path kept = fs::path(file_) += ".bad-1";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(read_bytes(kept), bad);
    ASSERT_EQ(logs_.size(), 2u);
    // One match only: the second line reports the recovery and must not call the main file corrupt
    // again.
    EXPECT_EQ(count_mentioning(logs_, corrupt_line_for(file_)), 1u);
    EXPECT_NE(logs_[0].find(kept.string()), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[1].find("backup"), std::string::npos) << logs_[1];

    ASSERT_TRUE(store.flush());
    PrefsStore reloaded = make_store();
    // logs_ still holds the two lines from the recovery, which would hide whether the restored
    // file loads silently.
    logs_.clear();
    reloaded.load();
    EXPECT_EQ(reloaded.get("volume", 0), 1);
    EXPECT_TRUE(logs_.empty());
}

TEST_P(PrefsDamageTest, StartsEmptyWithoutBackup) {
    // Saved once, so there is no backup to fall back on.
    PrefsStore first = make_store();
    first.set("volume", 1);
    first.set("best time", 12345);
    ASSERT_TRUE(first.flush());
    const std::string bad = damage_main_file();

    PrefsStore store = make_store();
    store.load();
    EXPECT_TRUE(store.entries().empty());
    // Unlike after a recovery, there are no values worth saving, so a flush has nothing to do.
    EXPECT_FALSE(store.dirty());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(corrupt_line_for(file_)), std::string::npos) << logs_[0];
    EXPECT_EQ(bad_files(), std::vector<fs::path>{fs::path(file_) += ".bad-1"});
    EXPECT_EQ(read_bytes(bad_files()[0]), bad);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, RepeatedDamageNeverOverwritesAnEarlierBadFile) {
    // A new store each time stands for a new start of the program. The first load moves "junk 1"
    // to ".bad-1", which frees the name; the second finds that number taken and goes on to
    // ".bad-2".
    for (int round = 1; round <= 2; ++round) {
        write_bytes(file_, "junk " + std::to_string(round));
        PrefsStore store = make_store();
        store.load();
    }
    EXPECT_EQ(read_bytes(fs::path(file_) += ".bad-1"), "junk 1");
    EXPECT_EQ(read_bytes(fs::path(file_) += ".bad-2"), "junk 2");
    EXPECT_EQ(logs_.size(), 2u);
}

TEST_F(PrefsStoreTest, DamagedMainAndBackupBothKeptAsideStartsEmpty) {
    PrefsStore store = make_store();
    write_bytes(file_, "broken main");
    // The header, entry and closing line have the right form, so parsing gets as far as the
    // checksum, which the second log line must name.
    write_bytes(store.backup_file(), "emberfall-settings v1\n\"k\" 1\nend 1 00000000\n");
    store.load();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(bad_files().size(), 2u);
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[1].find("checksum"), std::string::npos) << logs_[1];
}

TEST_F(PrefsStoreTest, MissingMainFileWithValidBackupRecovers) {
    PrefsStore writer = make_store();
    writer.set("level", 4);
    ASSERT_TRUE(writer.flush());
    writer.set("level", 5);
    ASSERT_TRUE(writer.flush());
    fs::remove(file_);

    PrefsStore store = make_store();
    store.load();
    EXPECT_EQ(store.get("level", 0), 4);
    // A missing file differs from a corrupt one: a single line covers both the loss and the
    // recovery, and there is nothing to move aside.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("missing"), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("recovered"), std::string::npos) << logs_[0];
    EXPECT_TRUE(bad_files().empty());
}

}  // namespace
}  // namespace ef::test
