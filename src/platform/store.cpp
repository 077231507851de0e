#include "platform/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log.h"

#ifdef _WIN32
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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
    if (!file_.empty()) save();
    if (observer_) observer_(key, value);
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

void PersistentStore::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string problem;
    std::map<std::string, std::int32_t> loaded;
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) throw std::runtime_error("cannot be opened");
        const auto doc = nlohmann::json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("is not a JSON object");
        for (const auto& [key, value] : doc.items()) {
            if (!value.is_number_integer()) throw std::runtime_error("value of '" + key + "' is not an integer");
            const auto v = value.get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                throw std::runtime_error("value of '" + key + "' is outside 32 bits");
            loaded[key] = static_cast<std::int32_t>(v);
        }
    } catch (const nlohmann::json::parse_error& e) {
        problem = std::string("is not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        values_ = std::move(loaded);
        return;
    }
    // Keep the unreadable file for the parent or a bug report; never overwrite it.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (ec)
        report("store: " + file_.string() + " is unreadable (" + problem + ") and could not be moved aside (" +
               ec.message() + "); starting empty without overwriting it");
    else
        report("store: " + file_.string() + " is unreadable (" + problem + "); kept aside as " + aside.string() +
               "; starting empty");
    if (ec) file_.clear();  // Writing would destroy the only copy.
}

bool PersistentStore::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string text = doc.dump(2) + "\n";
    fs::path temp = file_;
    temp += ".tmp";
    bool ok = false;
#ifndef _WIN32
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = (::fsync(fd) == 0) && ok;
        ok = (::close(fd) == 0) && ok;
    }
#else
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        ok = static_cast<bool>(out);
    }
#endif
    std::error_code ec;
    if (ok) fs::rename(temp, file_, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        report("store: could not write " + file_.string() + "; the values stay in memory and are written again later");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace pelita
