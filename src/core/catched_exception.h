#pragma once
// An error that wraps a caught one for the log: its message names where it was caught,
// the wrapped error's type and message; its stack text ends with a marker line per level
// of wrapping.
#include <exception>
#include <string>
#include <string_view>

namespace Korvane::Audio {

class CatchedException : public std::exception {
  public:
    /// Wraps `e`; the message is fixed here: prefix, a space, the type of `e`, " - " and
    /// the message of `e`.
    CatchedException(std::string_view prefix, const std::exception& e);

    const char* what() const noexcept override { return _message.c_str(); }
    /// The wrapped error's stack text followed by "\n^^^". Only wrapped CatchedExceptions
    /// carry stack text, so a plain error gives just the marker.
    const std::string& StackTrace() const { return _stackTrace; }
    /// The wrapped error's type, as the compiler names it ("std::runtime_error").
    const std::string& WrappedType() const { return _wrappedType; }
    /// The wrapped error's message.
    const std::string& WrappedMessage() const { return _wrappedMessage; }

  private:
    std::string _wrappedType;
    std::string _wrappedMessage;
    std::string _message;
    std::string _stackTrace;
};

/// Readable name of the dynamic type of `e`.
std::string TypeNameOf(const std::exception& e);

}  // namespace Korvane::Audio
