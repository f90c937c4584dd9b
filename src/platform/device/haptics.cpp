/*
 * Forwards haptic requests to one shared backend, which can be swapped at run time. The holder
 * starts with a logging backend on first use and SetBackend never leaves it null, so Play calls
 * through it without a check.
 */
#include "device/haptics.h"

#include <string>

#include "base/log.h"

namespace engine {
namespace {
// Returns a reference so that SetBackend can replace the stored pointer in place.
std::shared_ptr<HapticsBackend>& Backend() {
    static std::shared_ptr<HapticsBackend> backend = std::make_shared<LoggingHapticsBackend>();
    return backend;
}
}  // namespace

std::string_view ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::None:
            return "None";
    }
    return "?";
}

void LoggingHapticsBackend::Play(HapticKind kind, bool vibrationFallback) {
    Log::Info("Haptics: play " + std::string(ToString(kind)) +
              (vibrationFallback ? "" : " without vibration fallback"));
}

void Haptics::Play(HapticKind kind, bool vibrationFallback) {
    Backend()->Play(kind, vibrationFallback);
}

// Replacing the pointer drops the share held here in the old backend, which is destroyed then
// unless someone else holds it.
void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    Backend() = backend ? std::move(backend) : std::make_shared<LoggingHapticsBackend>();
}

}  // namespace engine
