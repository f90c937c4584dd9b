/*
 * Holds the vibration switch in one file-level optional that every method but ResetForTests
 * reaches through Switch(), which fills it from storage on first use.
 */
#include "sdk/vibration_module.h"

#include <optional>

#include "sdk/storage_module.h"

namespace LumetraSDK {
namespace {
constexpr const char* kVibroEnabled = "VibroEnabled";
// Empty means storage has not been asked yet; once filled, a change of the stored key made
// elsewhere stays unseen until a reset.
std::optional<bool> loaded;
}  // namespace

bool& VibrationModule::Switch() {
    // Before the storage is open this logs its not-initialized message and starts on.
    if (!loaded) loaded = StorageModule::GetValue(kVibroEnabled, true);
    return *loaded;
}

bool VibrationModule::Enabled() {
    return Switch();
}

void VibrationModule::SetEnabled(bool enabled) {
    Switch() = enabled;
}

void VibrationModule::Haptic(engine::HapticKind kind) {
    if (Switch()) engine::Haptics::Play(kind, false);
}

void VibrationModule::SetVibrationEnabled(bool enabled) {
    Switch() = enabled;
    StorageModule::SetValue(kVibroEnabled, enabled);
}

void VibrationModule::ResetForTests() {
    loaded.reset();
}

}  // namespace LumetraSDK
