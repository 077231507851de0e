#include "log.h"

namespace pelita {

namespace {
constexpr std::size_t kKeptLines = 10000;
}

void Log::write(LogLevel level, const std::string& line) {
    std::lock_guard lock(mutex_);
    if (level == LogLevel::Error) ++errors_;
    if (!last_.empty() && line == last_ && level == lastLevel_) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) emit(lastLevel_, "... repeated " + std::to_string(repeats_) + " times");
    repeats_ = 0;
    last_ = line;
    lastLevel_ = level;
    emit(level, line);
}

void Log::flush() {
    std::lock_guard lock(mutex_);
    if (repeats_ > 0) emit(lastLevel_, "... repeated " + std::to_string(repeats_) + " times");
    repeats_ = 0;
    last_.clear();
}

void Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

int Log::errorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void Log::emit(LogLevel level, const std::string& line) {
    if (kept_.size() < kKeptLines) kept_.push_back(line);
    for (auto& sink : sinks_) sink(level, line);
}

}  // namespace pelita
