#pragma once
// Haptic feedback through a backend: the device's haptics engine on a phone, and by default
// a backend that logs the kind it was asked to play.
#include <memory>
#include <string_view>

namespace engine {

enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    None,
};

/// "Selection", "LightImpact", ...
std::string_view ToString(HapticKind kind);

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    /// Plays `kind`; with `vibrationFallback` a device without haptics vibrates instead.
    virtual void Play(HapticKind kind, bool vibrationFallback) = 0;
};

/// Logs "Haptics: play <kind>" (with "without vibration fallback" when that is off).
class LoggingHapticsBackend final : public HapticsBackend {
  public:
    void Play(HapticKind kind, bool vibrationFallback) override;
};

namespace Haptics {
void Play(HapticKind kind, bool vibrationFallback = true);
/// Replaces the backend; null goes back to the logging one.
void SetBackend(std::shared_ptr<HapticsBackend> backend);
}  // namespace Haptics

}  // namespace engine
