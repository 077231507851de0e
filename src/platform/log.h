#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pelita {

enum class LogLevel { Info, Error };

/// The game's log. Safe to write from any thread (the advert SDK reports from its own).
/// A line identical to the one before is not repeated; it is counted and the count is written
/// as "... repeated N times" when a different line comes or the log is flushed, so a hook that
/// fails every frame does not flood the log.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void info(const std::string& line) { write(LogLevel::Info, line); }
    void error(const std::string& line) { write(LogLevel::Error, line); }
    void write(LogLevel level, const std::string& line);

    /// Writes the pending repeat count, if any.
    void flush();

    /// Where lines go once folded; several sinks may listen.
    void addSink(Sink sink);
    void clearSinks();

    /// Lines written so far, folded, for tests and bug reports (bounded).
    std::vector<std::string> lines() const;
    int errorCount() const;

private:
    void emit(LogLevel level, const std::string& line);  // caller holds mutex_

    mutable std::mutex mutex_;
    std::vector<Sink> sinks_;
    std::vector<std::string> kept_;
    std::string last_;
    LogLevel lastLevel_ = LogLevel::Info;
    int repeats_ = 0;
    int errors_ = 0;
};

}  // namespace pelita
