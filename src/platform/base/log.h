#pragma once
// Logging with the game's four levels. Messages go to every installed sink; the default
// sink writes to stderr. Tests install a LogCapture to read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

/// One logged line. `context` names the object the entry is attached to, if any.
struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;
};

namespace Log {
void Info(std::string_view message, std::string_view context = {});
void Warning(std::string_view message, std::string_view context = {});
void Error(std::string_view message, std::string_view context = {});
/// An exception entry: the message followed by the error's stack text, if any.
void Exception(std::string_view message, std::string_view stackText = {},
               std::string_view context = {});
void Write(LogEntry entry);

/// Turns the stderr sink off or on (on by default). Captures still see everything.
void SetStderrEnabled(bool enabled);
/// Lowest level that the stderr sink prints (Info by default).
void SetStderrLevel(LogLevel level);
}  // namespace Log

/// Collects every entry logged while it lives. Nested captures all see each entry.
class LogCapture {
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    /// Number of entries at `level` whose message contains `text`.
    int Count(LogLevel level, std::string_view text = {}) const;
    bool Contains(std::string_view text) const;
    void Clear() { _entries.clear(); }

private:
    friend void Log::Write(LogEntry);
    std::vector<LogEntry> _entries;
    bool _restoreStderr = false;
};

std::string_view ToString(LogLevel level);

}  // namespace engine
