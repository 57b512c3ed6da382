/*
 * Delivers each log entry to the console and then to the registered sinks in the order they were
 * added. The level-named calls all go through Log::Write, which reads the sink list and the
 * console switch from one shared registry. LogCapture is itself a sink: it registers on
 * construction, stores the entries it receives and unregisters when destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

struct Registry {
    // Plain pointers that are not owned: a sink has to be removed before it dies, or Write would
    // call a dead object.
    std::vector<LogSink*> sinks;
    ConsoleLogSink console;
    bool consoleEnabled = true;
};

// Built on first use, so objects constructed before main() may already log.
Registry& Sinks() {
    static Registry r;
    return r;
}

bool Registered(const Registry& r, LogSink* sink) {
    return std::find(r.sinks.begin(), r.sinks.end(), sink) != r.sinks.end();
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "info";
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    std::string line = std::string("[") + LogLevelName(entry.level) + "] " + entry.message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Warning(const std::string& message) { Write(LogLevel::Warning, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }
void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }

void Log::Write(LogLevel level, const std::string& message) {
    Registry& r = Sinks();
    LogEntry entry{level, message};
    if (r.consoleEnabled) r.console.Write(entry);
    // A sink may add or remove sinks (or log) while it writes: walk a copy, and skip
    // sinks removed in the meantime.
    std::vector<LogSink*> sinks = r.sinks;
    // If sink A removes B while writing, B is still in the copy but fails this test and is
    // skipped. A sink added meanwhile first receives the next entry.
    for (LogSink* sink : sinks)
        if (Registered(r, sink)) sink->Write(entry);
}

void Log::AddSink(LogSink* sink) {
    Registry& r = Sinks();
    // Null and repeated sinks are ignored, so one sink never receives the same entry twice.
    if (sink && !Registered(r, sink)) r.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    Registry& r = Sinks();
    r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), sink), r.sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) { Sinks().consoleEnabled = enabled; }

bool Log::ConsoleEnabled() { return Sinks().consoleEnabled; }

LogCapture::LogCapture(bool silenceConsole) : _silenced(silenceConsole) {
    // Read before silencing, so that the destructor restores the earlier state. Nested captures
    // therefore have to end in reverse order.
    _consoleWasEnabled = Log::ConsoleEnabled();
    if (_silenced) Log::SetConsoleEnabled(false);
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(this);
    if (_silenced) Log::SetConsoleEnabled(_consoleWasEnabled);
}

void LogCapture::Write(const LogEntry& entry) { _entries.push_back(entry); }

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogEntry& e : _entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

// The match is case-sensitive, and an empty text matches any entry of the level.
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (const LogEntry& e : _entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace platform
