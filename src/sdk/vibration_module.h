#pragma once
// The vibration switch and the haptic call that it gates. The switch is read from storage
// ("VibroEnabled", default on) once, at the module's first use, and held in memory for the
// rest of the run.
#include "device/haptics.h"

namespace LumetraSDK {

class VibrationModule {
  public:
    VibrationModule() = delete;

    /// The vibration switch.
    static bool Enabled();
    /// Sets the switch for this run; stores nothing.
    static void SetEnabled(bool enabled);
    /// Plays `kind`, without the plain-vibration fallback, when the switch is on.
    static void Haptic(engine::HapticKind kind);
    /// Sets the switch and stores it under "VibroEnabled".
    static void SetVibrationEnabled(bool enabled);

    /// Forgets the switch, so that the next use reads storage again as a new run would.
    static void ResetForTests();

  private:
    static bool& Switch();
};

}  // namespace LumetraSDK
