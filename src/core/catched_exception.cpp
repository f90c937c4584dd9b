/*
 * Builds the message and stack text of an error that wraps another, using the demangled name of
 * the wrapped error's dynamic type.
 */
#include "core/catched_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Korvane::Audio {

std::string TypeNameOf(const std::exception& e) {
    const char* raw = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    // When demangling fails, the raw type name is used instead.
    return status == 0 && readable ? std::string(readable.get()) : std::string(raw);
}

CatchedException::CatchedException(std::string_view prefix, const std::exception& e)
    : _wrappedType(TypeNameOf(e)), _wrappedMessage(e.what()) {
    _message = std::string(prefix) + " " + _wrappedType + " - " + _wrappedMessage;
    const auto* inner = dynamic_cast<const CatchedException*>(&e);
    // Wrapping a plain error twice gives "\n^^^\n^^^", one marker per level.
    _stackTrace = (inner ? inner->StackTrace() : std::string()) + "\n^^^";
}

}  // namespace Korvane::Audio
