/*
 * Turns each logging call into a LogEntry and passes it to Write, which prints it to stderr when
 * the switch and level allow, then copies it into every registered LogCapture. All of this shares
 * one state object, whose list captures join when constructed and leave when destroyed.
 */
#include "base/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::vector<LogCapture*> captures;
};
// Created on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogEntry entry) {
    LogState& s = State();
    // Levels compare in declaration order, from Info up to Exception.
    if (s.stderrEnabled && entry.level >= s.stderrLevel) {
        // Passing data() to %s relies on ToString returning views of null-terminated literals.
        if (entry.context.empty())
            std::fprintf(stderr, "[%s] %s\n", ToString(entry.level).data(), entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", ToString(entry.level).data(),
                         entry.message.c_str(), entry.context.c_str());
    }
    for (LogCapture* c : s.captures) c->_entries.push_back(entry);
}

void Log::Info(std::string_view m, std::string_view c) {
    Write({LogLevel::Info, std::string(m), std::string(c)});
}
void Log::Warning(std::string_view m, std::string_view c) {
    Write({LogLevel::Warning, std::string(m), std::string(c)});
}
void Log::Error(std::string_view m, std::string_view c) {
    Write({LogLevel::Error, std::string(m), std::string(c)});
}
void Log::Exception(std::string_view m, std::string_view stack, std::string_view c) {
    std::string text(m);
    if (!stack.empty()) {
        text += '\n';
        text += stack;
    }
    Write({LogLevel::Exception, std::move(text), std::string(c)});
}
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

LogCapture::LogCapture(bool silenceStderr) {
    LogState& s = State();
    s.captures.push_back(this);
    // Only the capture that really switched stderr off switches it back on. With two nested ones,
    // the inner finds it off already, and its end leaves the outer's silence in place.
    if (silenceStderr && s.stderrEnabled) {
        s.stderrEnabled = false;
        _restoreStderr = true;
    }
}

LogCapture::~LogCapture() {
    LogState& s = State();
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
    if (_restoreStderr) s.stderrEnabled = true;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        // An empty text is found in every message, so Count(level) counts all entries of that
        // level.
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

}  // namespace engine
