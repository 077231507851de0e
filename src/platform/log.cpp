/*
 * Folds runs of the same line for the consoles, while sinks get each one unfolded. write(),
 * endFrame() and flush() share last_, lastLevel_ and repeats_ under mutex_. Sinks and consoles are
 * called with that lock held, so they must not call back into the log.
 */
#include "platform/log.h"

namespace pelita {

namespace {
constexpr std::size_t kKeptLines = 10000;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Error:
            return "error";
        case LogLevel::Debug:
            return "debug";
    }
    return "info";
}

void Log::write(LogLevel level, const std::string& line) {
    std::lock_guard lock(mutex_);
    if (level == LogLevel::Error) ++errors_;
    for (auto& sink : sinks_) sink(level, line);
    if (!last_.empty() && line == last_ && level == lastLevel_) {
        ++repeats_;
        repeatedThisFrame_ = true;
        return;
    }
    // Goes out before last_ and lastLevel_ change, as the count is written at the old line's
    // level: a, a, a, b reads a, "... repeated 2 times", b.
    countOut();
    last_ = line;
    lastLevel_ = level;
    toConsoles(level, line);
}

void Log::countOut() {
    if (repeats_ > 0) toConsoles(lastLevel_, "... repeated " + std::to_string(repeats_) + " times");
    repeats_ = 0;
}

void Log::endFrame() {
    std::lock_guard lock(mutex_);
    if (!repeatedThisFrame_ && repeats_ > 0) {
        countOut();
        // With last_ empty, the same line coming later is written in full again.
        last_.clear();
    }
    repeatedThisFrame_ = false;
}

void Log::flush() {
    std::lock_guard lock(mutex_);
    countOut();
    last_.clear();
}

void Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::addConsole(Sink console) {
    std::lock_guard lock(mutex_);
    consoles_.push_back(std::move(console));
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
    consoles_.clear();
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

int Log::errorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void Log::toConsoles(LogLevel level, const std::string& line) {
    // Keeps the first kKeptLines lines; later ones reach only the consoles.
    if (kept_.size() < kKeptLines) kept_.push_back(line);
    for (auto& console : consoles_) console(level, line);
}

}  // namespace pelita
