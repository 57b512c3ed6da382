// The log: information, warning, error and exception entries delivered to every
// registered sink. Messages are kept verbatim (markup such as "<color=...>" included).
// The console sink is installed by default; tests use LogCapture to read entries.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error, Exception };

/// Short lower-case name of a level: "info", "warning", "error", "exception".
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

/// Writes "[warning] message" lines to standard error.
class ConsoleLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    /// Logs an exception's what() at the Exception level.
    static void Exception(const std::exception& e);
    static void Write(LogLevel level, const std::string& message);

    /// Sinks are not owned; a sink must be removed before it is destroyed.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// Turns the default console sink on or off (tests and the headless runner quieten it).
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

/// Records every entry written while it lives; by default also silences the console.
class LogCapture : public LogSink {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override;
    const std::vector<LogEntry>& Entries() const { return _entries; }
    /// Messages of one level, in order.
    std::vector<std::string> Messages(LogLevel level) const;
    /// True if some entry of the level contains the text.
    bool Contains(LogLevel level, const std::string& text) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    bool _silenced = false;
    bool _consoleWasEnabled = true;
};

}  // namespace platform
