#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pelita {

/// Debug lines tell of what the engine quietly dropped (a handler of an inactive object);
/// only the trace and a verbose console show them.
enum class LogLevel { Info = 0, Error = 1, Debug = 2 };
const char* logLevelName(LogLevel level);

/// The game's log. Safe to write from any thread (the advert network reports from its own).
///
/// Two kinds of listeners: a sink hears every line as it is written (the trace, the error
/// count of --strict); a console hears lines as a person reads them, where a line identical to
/// the one before is counted instead of repeated, and the count is written as
/// "... repeated N times" before the next different line, or at the end of the first frame in
/// which the line stopped coming, or when the log is flushed. So a hook that fails every frame
/// does not flood the console, and no count waits for an unrelated line.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void info(const std::string& line) { write(LogLevel::Info, line); }
    void error(const std::string& line) { write(LogLevel::Error, line); }
    void debug(const std::string& line) { write(LogLevel::Debug, line); }
    void write(LogLevel level, const std::string& line);

    /// The end of a frame: a fold whose line did not come again this frame is counted out.
    void endFrame();
    /// Writes the pending repeat count, if any.
    void flush();

    void addSink(Sink sink);
    void addConsole(Sink console);
    void clearSinks();

    /// Lines as the console reads them (folded), for tests and bug reports (bounded).
    std::vector<std::string> lines() const;
    /// Every error line written, folded or not.
    int errorCount() const;

private:
    void countOut();  // caller holds mutex_
    void toConsoles(LogLevel level, const std::string& line);

    mutable std::mutex mutex_;
    std::vector<Sink> sinks_;
    std::vector<Sink> consoles_;
    std::vector<std::string> kept_;
    std::string last_;
    LogLevel lastLevel_ = LogLevel::Info;
    int repeats_ = 0;
    bool repeatedThisFrame_ = false;
    int errors_ = 0;
};

}  // namespace pelita
