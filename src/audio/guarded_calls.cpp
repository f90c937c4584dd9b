#include "audio/guarded_calls.h"

#include <exception>
#include <stdexcept>

#include "core/utils.h"

namespace Korvane::Audio {

void CallGuarded(const CallbackList& callbacks, std::string_view prefix) {
    try {
        for (const Callback& callback : callbacks)
            if (callback) callback();
    } catch (const std::exception& e) {
        Utils::LogException(e, prefix);
    } catch (...) {
        Utils::LogException(std::runtime_error("a value that is not a standard error"), prefix);
    }
}

}  // namespace Korvane::Audio
