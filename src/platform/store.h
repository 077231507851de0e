#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace pelita {

class Log;

/// Named signed 32-bit integers that outlive the game: kept in memory and written through to
/// one JSON file in the player's data folder. Every write replaces the file atomically (a temp
/// file of this process's own, flushed, renamed into place), so a crash, a flat battery or
/// another game reading it never meets half a file; the temp file is made afresh, never
/// through a link someone put in its place.
/// Two games may share one data folder: a write holds a lock beside the store
/// (store.json.lock), reads the file as it is now and changes in it only the keys this game
/// set, so what the other game wrote stays. (Each game goes on reading its own values in
/// memory: the other's changes reach it at its next start.)
/// A file that cannot be read (a link, not JSON, a value that is not a 32-bit integer, larger
/// than kMaxFileBytes) is moved aside unread, reported, and play starts empty; the player's
/// score is never silently zeroed, and no report quotes what the file holds. A write that
/// fails (a read-only folder, a full disk) is reported, the values stay in memory, and the
/// next write tries again.
class PersistentStore {
public:
    /// A store file holds a few integers: one larger than this is not read at all.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    /// An in-memory store that writes nowhere (tests, `pelita check`).
    PersistentStore() = default;
    /// A store kept in `folder`/store.json; loads it at once. What was wrong with the file is
    /// written to `log` at once when there is one, and kept for takeStartReport() in any case.
    PersistentStore(std::filesystem::path folder, Log* log);

    /// Where later problems (failed writes) are reported.
    void setLog(Log* log) { log_ = log; }
    /// The report of an unreadable file found at start (empty when the file was sound), once:
    /// an owner that made the store before anyone listened to its log tells it later.
    std::string takeStartReport() { return std::exchange(startReport_, {}); }

    /// A missing key reads as 0.
    std::int32_t getInt(const std::string& key) const;
    void setInt(const std::string& key, std::int32_t value);
    bool hasKey(const std::string& key) const;

    /// Writes the file again if an earlier write failed (e.g. when the app goes to the back).
    void flush();

    const std::filesystem::path& file() const { return file_; }

    /// Told of every write, for the trace: `written` is false when the file could not be
    /// written (the value is kept in memory all the same).
    using Observer = std::function<void(const std::string& key, std::int32_t value, bool written)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    /// The default data folder: $XDG_DATA_HOME/pelita or ~/.local/share/pelita.
    static std::filesystem::path defaultFolder();

private:
    /// The store's file as it is on disk now.
    struct OnDisk {
        bool present = false;
        std::string problem;  // why it cannot be read, in words that quote nothing of it
        std::map<std::string, std::int32_t> values;
    };
    void load();
    OnDisk read() const;
    std::filesystem::path lockFile() const;
    /// Removes temp files that writers which died left beside the store (under the lock no
    /// writer is half-way, so every such file is a leftover).
    void sweepTemps() const;
    /// Moves the unreadable file aside: where it went, or why it could not go (it then stays,
    /// never overwritten, and the next write tries again).
    struct Aside {
        bool moved = false;
        std::string what;
    };
    Aside setAside();
    bool save();
    /// Writes `text` to a fresh temp file beside the store and renames it into place; the
    /// reason when it could not.
    std::string writeFile(const std::string& text) const;
    void report(const std::string& line) const;

    std::map<std::string, std::int32_t> values_;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    bool dirty_ = false;
    std::set<std::string> changed_;  // set since the last write that went through
    bool swept_ = false;
    bool blocked_ = false;      // an unreadable file could not be moved aside: never write over it
    std::string startProblem_;  // what was wrong with that file, for the next try to move it
    std::string startReport_;
    Observer observer_;
};

}  // namespace pelita
