/*
 * Holds the settings in memory and moves them to and from a main file with a backup beside it.
 * load() tries the main file, then the backup, and sets the two flags that flush() obeys: dirty_
 * for unsaved changes and writable_ for permission to touch the file. set() raises dirty_ and a
 * successful flush() clears it. The text form and its checks belong to the codec, which serves
 * both for reading and for judging bytes during a save.
 */
#include "platform/prefs/prefs_store.h"

#include "platform/prefs/durable_file.h"

namespace ef {

namespace fs = std::filesystem;

PrefsStore::PrefsStore(fs::path file, LogFn log) : file_(std::move(file)), log_(std::move(log)) {}

fs::path PrefsStore::backup_file() const {
    fs::path bak = file_;
    // += appends to the name without a separator, so settings.txt gives settings.txt.bak in the
    // same folder.
    bak += ".bak";
    return bak;
}

void PrefsStore::log(const std::string& line) const {
    if (log_) log_(line);
}

// Fills `out` only for valid, and `problem` only for refused and damaged. Though const, it can
// change the disk, because a damaged file is moved aside, whether it is the main file or the
// backup.
PrefsStore::Source PrefsStore::read_source(const fs::path& path, PrefsMap& out, std::string& problem) const {
    FileReadResult read = read_whole_file(path, kMaxFileBytes);
    switch (read.status) {
        case FileReadStatus::missing: return Source::missing;
        case FileReadStatus::not_regular:
            problem = read.error;
            return Source::refused;
        case FileReadStatus::error:
            // Possibly transient (permissions, I/O): what it holds may be newer than the backup.
            problem = "unreadable (" + read.error + ")";
            return Source::refused;
        // Both leave the switch: ok still has to pass the decoder, while too_large skips it and
        // joins the damaged path below.
        case FileReadStatus::too_large:
        case FileReadStatus::ok: break;
    }
    PrefsDecodeResult decoded;
    if (read.status == FileReadStatus::ok) {
        decoded = decode_prefs(read.bytes);
        if (decoded.ok) {
            out = std::move(decoded.values);
            return Source::valid;
        }
    } else {
        decoded.error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    }
    std::string move_error;
    // An empty path means the move failed and the file is still in place. The result is damaged
    // either way; only the message differs.
    const fs::path kept = move_aside(path, move_error);
    problem = "corrupt (" + decoded.error + ")" +
              (kept.empty() ? "; could not move it aside: " + move_error : "; kept as '" + kept.string() + "'");
    return Source::damaged;
}

void PrefsStore::load() {
    values_.clear();
    dirty_ = false;
    writable_ = true;

    std::string problem;
    // Reading straight into values_ works because it was just cleared and is filled only on
    // success. When the main file is valid, the backup is neither read nor moved.
    const Source main = read_source(file_, values_, problem);
    if (main == Source::valid) return;

    const fs::path bak = backup_file();
    std::string bak_problem;
    PrefsMap recovered;
    const Source backup = read_source(bak, recovered, bak_problem);
    // dirty_ stays false, so a first run creates no file until a setting changes.
    if (main == Source::missing && backup == Source::missing) return;  // first run

    const std::string file_text = "prefs: settings file '" + file_.string() + "' is ";
    const std::string bak_text = "backup '" + bak.string() + "'";
    const std::string defaults_text = "; starting with default settings";
    std::string recovered_text;
    if (backup == Source::valid) {
        values_ = std::move(recovered);
        recovered_text = "recovered " + std::to_string(values_.size()) + " settings from " + bak_text;
    }

    // This branch returns before dirty_ is set, even with values from the backup. flush()
    // therefore reports success until set() changes something, and false after that.
    if (main == Source::refused) {
        // Saving would put older data over whatever the file holds, so this run saves nothing.
        writable_ = false;
        std::string line = "prefs: settings file '" + file_.string() + "' left as it is, " + problem +
                           "; settings will not be saved this run; ";
        if (backup == Source::valid) line += "using " + std::to_string(values_.size()) + " settings from " + bak_text;
        else if (backup == Source::missing) line += "starting with default settings";
        else line += bak_text + " is " + bak_problem + defaults_text;
        log(line);
        return;
    }
    dirty_ = backup == Source::valid;  // so the next flush restores the main file

    // The case where both are missing has returned already, so a backup that is not valid here is
    // damaged or refused, and bak_problem has text.
    if (main == Source::missing) {
        log(file_text + "missing; " +
            (backup == Source::valid ? recovered_text : bak_text + " is " + bak_problem + defaults_text));
        return;
    }
    switch (backup) {
        case Source::missing: log(file_text + problem + "; no backup" + defaults_text); break;
        case Source::valid:
            log(file_text + problem);
            log("prefs: " + recovered_text);
            break;
        case Source::damaged:
        case Source::refused:
            log(file_text + problem);
            log("prefs: " + bak_text + " is also " + bak_problem + defaults_text);
            break;
    }
}

bool PrefsStore::flush() {
    // Tested before writable_, so having nothing to save counts as success even when the file must
    // not be touched.
    if (!dirty_) return true;
    if (!writable_) return false;
    std::string error;
    const std::string content = encode_prefs(values_);
    // Checked before writing, since load() would count a larger file as damaged. Content of
    // exactly 1048576 bytes still passes.
    if (content.size() > kMaxFileBytes) {
        error = "settings take " + std::to_string(content.size()) + " bytes, more than the limit of " +
                std::to_string(kMaxFileBytes);
    } else if (write_file_durably(file_, backup_file(), content, kMaxFileBytes,
                                  [](std::string_view bytes) { return decode_prefs(bytes).ok; }, error)) {
        // Cleared only after a successful write, so a failed save is tried again, and logged
        // again, by the next flush().
        dirty_ = false;
        return true;
    }
    log("prefs: could not save settings to '" + file_.string() + "': " + error);
    return false;
}

int32_t PrefsStore::get(std::string_view key, int32_t default_value) const {
    // The map's std::less<> compares a string_view directly, so a look-up builds no temporary
    // string.
    const auto it = values_.find(key);
    return it == values_.end() ? default_value : it->second;
}

void PrefsStore::set(std::string_view key, int32_t value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        dirty_ = true;
    } else if (it->second != value) {
        // Storing the value already held does not reach this point, so repeated identical calls
        // cause no write.
        it->second = value;
        dirty_ = true;
    }
}

bool PrefsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int32_t>> PrefsStore::entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace ef
