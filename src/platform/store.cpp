#include "platform/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/engine/replace_file.h"
#include "platform/log.h"
#include "platform/scene/json_file.h"

namespace pelita {

namespace fs = std::filesystem;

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

std::string PersistentStore::read(std::map<std::string, std::int32_t>& out) const {
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return "is not a regular file";
    // A store holds a few integers: a huge file is not read at all, so it cannot exhaust memory
    // at this start or any later one.
    if (fs::file_size(file_, ec) > kMaxFileBytes || ec)
        return "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KB";
    std::ifstream in(file_, std::ios::binary);
    if (!in) return "cannot be opened";
    std::string why;
    const auto doc = parseJson(in, why);
    if (!doc) return "is not valid JSON: " + why;
    if (!doc->is_object()) return "is not a JSON object";
    for (const auto& [key, value] : doc->items()) {
        if (!value.is_number_integer()) return "value of '" + key + "' is not an integer";
        // Compared before any cast: a value beyond 64 bits signed must not wrap into range.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) return "value of '" + key + "' is outside 32 bits";
        out[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return {};
}

void PersistentStore::load() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return;
    std::map<std::string, std::int32_t> loaded;
    const std::string problem = read(loaded);
    if (problem.empty()) {
        values_ = std::move(loaded);
        return;
    }
    startProblem_ = problem;
    const Aside aside = setAside();
    startReport_ =
        "store: " + file_.string() + " is unreadable (" + problem + ")" +
        (aside.moved ? "; kept aside as " + aside.what + "; starting empty"
                     : " and could not be moved aside (" + aside.what + "); starting empty without overwriting it");
    report(startReport_);
}

PersistentStore::Aside PersistentStore::setAside() {
    // Keep the unreadable file for the parent or a bug report; never overwrite it.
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

bool PersistentStore::save() {
    std::string why;
    if (blocked_) {
        // The unreadable file is still in the way: try again to keep it aside before writing.
        const Aside aside = setAside();
        if (aside.moved)
            report("store: the unreadable " + file_.string() + " (" + startProblem_ + ") is now kept aside as " +
                   aside.what);
        else
            why = "the unreadable file there could not be moved aside (" + aside.what + ") and is not overwritten";
    }
    if (why.empty()) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values_) doc[key] = value;
        why = writeFile(doc.dump(2) + "\n");
    }
    if (!why.empty()) {
        report("store: could not write " + file_.string() + " (" + why +
               "); the values stay in memory and are written again later");
        return false;
    }
    dirty_ = false;
    return true;
}

std::string PersistentStore::writeFile(const std::string& text) const {
    return replaceFile(file_, text, Durability::Lasting);
}

}  // namespace pelita
