#include "platform/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files/json_file.h"
#include "platform/files/replace_file.h"
#include "platform/log.h"

namespace pelita {

namespace fs = std::filesystem;

namespace {

// A write waits this long for another game's write to end; past it the write fails as any
// failed write does, and the next one tries again.
constexpr std::chrono::milliseconds kLockPatience{1000};

// The JSON reader's messages quote what it read ("...; last read: 'the text'", "number
// overflow parsing '1e999'"): a report may reach a bug report, so it keeps only the reader's
// own words, up to the first quote.
std::string withoutQuotes(std::string why) {
    if (const auto at = why.find("; last read:"); at != std::string::npos) why.erase(at);
    if (const auto at = why.find('\''); at != std::string::npos) why.erase(at);
    while (!why.empty() && (why.back() == ' ' || why.back() == ':' || why.back() == ';')) why.pop_back();
    return why;
}

// A key is named in a report only when it is a plain name such as the game writes, so a
// report never carries a sentence someone put in the file.
std::string keyShown(const std::string& key) {
    bool plain = !key.empty() && key.size() <= 32;
    for (const char c : key)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return plain ? "'" + key + "'" : "a key (not a plain name, so not shown)";
}

}  // namespace

PersistentStore::PersistentStore(fs::path folder, Log* log) : log_(log) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    file_ = folder / "store.json";
    load();
}

std::int32_t PersistentStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool PersistentStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PersistentStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    dirty_ = true;
    if (!file_.empty()) changed_.insert(key);
    const bool written = file_.empty() || save();
    if (observer_) observer_(key, value, written);
}

void PersistentStore::flush() {
    if (dirty_ && !file_.empty()) save();
}

fs::path PersistentStore::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "pelita";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "pelita";
    return fs::current_path() / "pelita-data";
}

void PersistentStore::report(const std::string& line) const {
    if (log_) log_->error(line);
}

fs::path PersistentStore::lockFile() const {
    fs::path lock = file_;
    lock += ".lock";
    return lock;
}

PersistentStore::OnDisk PersistentStore::read() const {
    OnDisk disk;
    std::string text, why;
    const OwnFile found = readOwnFile(file_, kMaxFileBytes, text, why);
    disk.present = found != OwnFile::Missing;
    switch (found) {
        case OwnFile::Missing:
            return disk;
        case OwnFile::Link:
            // What a link points to is not the game's: it is neither read nor written through.
            disk.problem = "is a link, which is not followed";
            return disk;
        case OwnFile::NotAFile:
            disk.problem = "is not a regular file";
            return disk;
        case OwnFile::TooLarge:
            // A store holds a few integers: a huge file is not read at all, so it cannot exhaust
            // memory at this start or any later one.
            disk.problem = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KB";
            return disk;
        case OwnFile::Failed:
            disk.problem = "cannot be opened (" + why + ")";
            return disk;
        case OwnFile::Read:
            break;
    }
    const auto doc = parseJson(text, why);
    if (!doc) {
        disk.problem = "is not valid JSON: " + withoutQuotes(why);
        return disk;
    }
    if (!doc->is_object()) {
        disk.problem = "is not a JSON object";
        return disk;
    }
    for (const auto& [key, value] : doc->items()) {
        if (!value.is_number_integer()) {
            disk.problem = "value of " + keyShown(key) + " is not an integer";
            break;
        }
        // Compared before any cast: a value beyond 64 bits signed must not wrap into range.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) {
            disk.problem = "value of " + keyShown(key) + " is outside 32 bits";
            break;
        }
        disk.values[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    if (!disk.problem.empty()) disk.values.clear();
    return disk;
}

void PersistentStore::load() {
    OnDisk disk = read();
    if (disk.problem.empty()) {
        values_ = std::move(disk.values);
        return;
    }
    // Another game may be putting a sound file in place right now: it is looked at again while
    // no game writes, and only a file that is unreadable then is moved aside. Without the lock
    // (a read-only folder) it is moved aside all the same, as far as the folder allows.
    {
        const FileLock lock(lockFile(), kLockPatience);
        if (lock.held()) {
            disk = read();
            if (disk.problem.empty()) {
                values_ = std::move(disk.values);
                return;
            }
        }
        startProblem_ = disk.problem;
        const Aside aside = setAside();
        startReport_ =
            "store: " + file_.string() + " is unreadable (" + disk.problem + ")" +
            (aside.moved ? "; kept aside as " + aside.what + "; starting empty"
                         : " and could not be moved aside (" + aside.what + "); starting empty without overwriting it");
    }
    report(startReport_);
}

PersistentStore::Aside PersistentStore::setAside() {
    // Keep the unreadable file for the parent or a bug report; never overwrite it. A link is
    // moved as a link: what it points to stays where it is, unread.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    fs::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    blocked_ = static_cast<bool>(ec);
    return {!blocked_, ec ? ec.message() : aside.string()};
}

void PersistentStore::sweepTemps() const {
    std::error_code ec;
    const std::string name = file_.filename().string();
    for (const auto& entry : fs::directory_iterator(file_.parent_path(), ec)) {
        if (!isTempNameOf(entry.path().filename().string(), name)) continue;
        // A file or a link (removing a link leaves what it points to); a folder is not ours.
        std::error_code e;
        const fs::file_status status = entry.symlink_status(e);
        if (!e && (fs::is_regular_file(status) || fs::is_symlink(status))) fs::remove(entry.path(), e);
    }
}

bool PersistentStore::save() {
    std::string why;
    {
        const FileLock lock(lockFile(), kLockPatience);
        if (!lock.held()) why = lock.why();
        if (why.empty() && !swept_) {
            sweepTemps();
            swept_ = true;
        }
        std::map<std::string, std::int32_t> next;
        if (why.empty()) {
            OnDisk disk = read();
            if (disk.problem.empty() && disk.present) {
                // What another game wrote stays; only what this game set is changed.
                blocked_ = false;
                next = std::move(disk.values);
                for (const std::string& key : changed_) next[key] = values_.at(key);
            } else {
                // No file (a first write, or one removed under the game): all this game knows.
                next = values_;
                if (!disk.problem.empty()) {
                    const bool before = blocked_;
                    const Aside aside = setAside();
                    if (!aside.moved)
                        why = "the unreadable file there could not be moved aside (" + aside.what +
                              ") and is not overwritten";
                    else if (before)
                        report("store: the unreadable " + file_.string() + " (" + startProblem_ +
                               ") is now kept aside as " + aside.what);
                    else
                        report("store: " + file_.string() + " is unreadable (" + disk.problem + "); kept aside as " +
                               aside.what + "; this game's values are written in its place");
                }
            }
        }
        if (why.empty()) {
            nlohmann::json doc = nlohmann::json::object();
            for (const auto& [key, value] : next) doc[key] = value;
            why = writeFile(doc.dump(2) + "\n");
        }
    }
    if (!why.empty()) {
        report("store: could not write " + file_.string() + " (" + why +
               "); the values stay in memory and are written again later");
        return false;
    }
    dirty_ = false;
    changed_.clear();
    return true;
}

std::string PersistentStore::writeFile(const std::string& text) const {
    return replaceFile(file_, text, Durability::Lasting);
}

}  // namespace pelita
