/*
 * Runs callback lists with each call in its own try block, turning whatever is thrown into a log
 * entry. The helper's result lets one list function stop at the first failure, while the other
 * ignores it.
 */
#include "audio/guarded_calls.h"

#include <exception>
#include <stdexcept>

#include "core/utils.h"

namespace Korvane::Audio {
namespace {
// True when it ran through; false, with the error logged, when it threw.
bool CallOne(const Callback& callback, std::string_view prefix) {
    try {
        // An empty callback counts as success, so it does not end the list in CallGuarded.
        if (callback) callback();
        return true;
    } catch (const std::exception& e) {
        Utils::LogException(e, prefix);
    } catch (...) {
        Utils::LogException(std::runtime_error("a value that is not a standard error"), prefix);
    }
    return false;
}
}  // namespace

void CallGuarded(const CallbackList& callbacks, std::string_view prefix) {
    for (const Callback& callback : callbacks)
        if (!CallOne(callback, prefix)) return;
}

void CallEachGuarded(const CallbackList& callbacks, std::string_view prefix) {
    for (const Callback& callback : callbacks) CallOne(callback, prefix);
}

}  // namespace Korvane::Audio
