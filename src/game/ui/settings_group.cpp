/*
 * Connects the settings buttons to stored flags, switches, audio and vibration. Start binds the
 * buttons, loads the flags and closes the panel; SettingsButton, on its own object, opens it again
 * through a handle. Each press then takes one path: flip the flag, store it, move the switch, tell
 * the module concerned. Both classes keep listener ids so that they can take their callbacks off
 * the buttons.
 */
#include "game/ui/settings_group.h"

#include "audio/audio_controller.h"
#include "base/log.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "sdk/storage_module.h"
#include "sdk/vibration_module.h"

namespace game {

using Korvane::Audio::AudioController;
using Korvane::Audio::StreamGroup;
using LumetraSDK::StorageModule;

const engine::TypeInfo& SettingsGroup::StaticType() {
    return engine::DefineType<SettingsGroup>(
        "SettingsGroup", [](engine::FieldTable<SettingsGroup>& t) {
            t.Field("_backButton", &SettingsGroup::_backButton);
            t.Field("_soundButton", &SettingsGroup::_soundButton);
            t.Field("_musicButton", &SettingsGroup::_musicButton);
            t.Field("_virboButton", &SettingsGroup::_virboButton);
            t.Field("_soundSwitcher", &SettingsGroup::_soundSwitcher);
            t.Field("_musicSwitcher", &SettingsGroup::_musicSwitcher);
            t.Field("_vibroSwitcher", &SettingsGroup::_vibroSwitcher);
            t.Field("_soundEnabled", &SettingsGroup::_soundEnabled);
            t.Field("_musicEnabled", &SettingsGroup::_musicEnabled);
            t.Field("_vibroEnabled", &SettingsGroup::_vibroEnabled);
        });
}

// Moves one binding to the given button, dropping the previous listener first. The action is a
// member pointer, so one function serves all four buttons.
void SettingsGroup::Bind(Binding& binding, const engine::Handle<engine::Button>& button,
                         void (SettingsGroup::*action)()) {
    // Removal goes through the remembered button, not the field, which may point to another one by
    // now.
    if (engine::Button* old = binding.button.Get()) old->RemoveListener(binding.id);
    // Cleared before the check below, so a missing button leaves an empty binding and no stale id.
    binding = {};
    engine::Button* b = button.Get();
    if (!b) {
        engine::Log::Error("SettingsGroup: a button of the panel is missing",
                           GetGameObject().Path());
        return;
    }
    // By handle: the button may outlive the panel's behaviour.
    const engine::Handle<SettingsGroup> self(this);
    binding.button = button;
    // The callback holds the handle and the member pointer by value; once the panel is gone the
    // handle yields null and a click does nothing.
    binding.id = b->AddListener([self, action] {
        if (SettingsGroup* group = self.Get()) (group->*action)();
    });
}

void SettingsGroup::Initialize() {
    Bind(_boundSound, _soundButton, &SettingsGroup::EnableSound);
    Bind(_boundMusic, _musicButton, &SettingsGroup::EnableMusic);
    Bind(_boundVibro, _virboButton, &SettingsGroup::EnableVibro);
    Bind(_boundBack, _backButton, &SettingsGroup::Hide);

    // Read after binding, but no press can come between; a key that was never stored reads as
    // true.
    _soundEnabled = StorageModule::GetValue<bool>(kSoundEnabledKey, true);
    _musicEnabled = StorageModule::GetValue<bool>(kMusicEnabledKey, true);
    _vibroEnabled = StorageModule::GetValue<bool>(kVibroEnabledKey, true);

    if (Switcher* s = _soundSwitcher.Get()) s->Enable(_soundEnabled);
    if (Switcher* s = _musicSwitcher.Get()) s->Enable(_musicEnabled);
    if (Switcher* s = _vibroSwitcher.Get()) s->Enable(_vibroEnabled);
}

void SettingsGroup::Show() {
    GetGameObject().SetActive(true);
}

void SettingsGroup::Hide() {
    GetGameObject().SetActive(false);
}

// Sound on, then a press: the flag becomes false, false is stored and shown on the switch, and the
// FX group gets mute = true. The mute argument is the opposite of the flag.
void SettingsGroup::EnableSound() {
    _soundEnabled = !_soundEnabled;
    StorageModule::SetValue<bool>(kSoundEnabledKey, _soundEnabled);
    if (Switcher* s = _soundSwitcher.Get()) s->Enable(_soundEnabled);
    AudioController::MuteStreams(StreamGroup::FX, !_soundEnabled, true);
}

void SettingsGroup::EnableMusic() {
    _musicEnabled = !_musicEnabled;
    StorageModule::SetValue<bool>(kMusicEnabledKey, _musicEnabled);
    if (Switcher* s = _musicSwitcher.Get()) s->Enable(_musicEnabled);
    AudioController::MuteStreams(StreamGroup::MUSIC, !_musicEnabled, true);
}

// Unlike the two audio calls, this module takes the flag as it is, without negation.
void SettingsGroup::EnableVibro() {
    _vibroEnabled = !_vibroEnabled;
    StorageModule::SetValue<bool>(kVibroEnabledKey, _vibroEnabled);
    if (Switcher* s = _vibroSwitcher.Get()) s->Enable(_vibroEnabled);
    LumetraSDK::VibrationModule::SetVibrationEnabled(_vibroEnabled);
}

void SettingsGroup::Start() {
    // Runs before Hide so that buttons and switches are set up by the time the object is switched
    // off.
    Initialize();
    Hide();
}

// --- the control that opens it --------------------------------------------------------------

const engine::TypeInfo& SettingsButton::StaticType() {
    return engine::DefineType<SettingsButton>(
        "SettingsButton", [](engine::FieldTable<SettingsButton>& t) {
            t.Field("_button", &SettingsButton::_button);
            t.Field("_settingsGroup", &SettingsButton::_settingsGroup);
        });
}

void SettingsButton::Start() {
    engine::Button* button = _button.Get();
    // Both references are needed; on the early return nothing is bound and the id stays 0.
    if (!button || !_settingsGroup.IsSet()) {
        engine::Log::Error("SettingsButton: needs its button and the settings panel",
                           GetGameObject().Path());
        return;
    }
    // A copy of the handle is captured instead of this, so the callback doesn't depend on the
    // SettingsButton and checks that the panel still exists.
    const engine::Handle<SettingsGroup> group = _settingsGroup;
    _listener = button->AddListener([group] {
        if (SettingsGroup* g = group.Get()) g->Show();
    });
}

// Takes the listener off a button that outlives this component; the id returns to its unbound
// value.
void SettingsButton::OnDestroy() {
    if (engine::Button* button = _button.Get()) button->RemoveListener(_listener);
    _listener = 0;
}

}  // namespace game
