#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace pelita {

class Log;

/// Named signed 32-bit integers that outlive the game: kept in memory and written through to
/// one JSON file in the player's data folder. Every write replaces the file atomically (temp
/// file, flush, rename), so a crash or a flat battery mid-write never leaves half a file.
/// A file that cannot be read is moved aside, reported in the log, and play starts empty; the
/// player's score is never silently zeroed.
class PersistentStore {
public:
    /// An in-memory store that writes nowhere (tests, `pelita check`).
    PersistentStore() = default;
    /// A store kept in `folder`/store.json; loads it at once.
    PersistentStore(std::filesystem::path folder, Log* log);

    /// A missing key reads as 0.
    std::int32_t getInt(const std::string& key) const;
    void setInt(const std::string& key, std::int32_t value);
    bool hasKey(const std::string& key) const;

    /// Writes the file again if an earlier write failed (e.g. when the app goes to the back).
    void flush();

    const std::filesystem::path& file() const { return file_; }

    /// Told of every write, for the trace.
    using Observer = std::function<void(const std::string& key, std::int32_t value)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    /// The default data folder: $XDG_DATA_HOME/pelita or ~/.local/share/pelita.
    static std::filesystem::path defaultFolder();

private:
    void load();
    bool save();
    void report(const std::string& line) const;

    std::map<std::string, std::int32_t> values_;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    bool dirty_ = false;
    Observer observer_;
};

}  // namespace pelita
