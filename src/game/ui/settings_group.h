#pragma once
// The settings panel: switches for sound effects, music and vibration, and a back button.
// A press flips its setting, stores it at once and applies it (the effects or the music
// group is muted or unmuted, or vibration is switched). The panel is closed at scene start
// with its switches already showing the stored settings; the game goes on while it is open.
#include "game/ui/switcher.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/button.h"

namespace game {

class SettingsGroup final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Storage keys of the three settings; each is a bool, true unless stored.
    static constexpr const char* kSoundEnabledKey = "SoundEnabled";
    static constexpr const char* kMusicEnabledKey = "MusicEnabled";
    static constexpr const char* kVibroEnabledKey = "VibroEnabled";

    /// Binds the buttons and shows the stored settings on the switches. It applies nothing:
    /// the audio groups and the vibration module keep their own stored state.
    void Initialize();
    /// Opens the panel (switches its object on).
    void Show();
    /// Closes the panel.
    void Hide();
    /// Flip one setting each, store it and apply it.
    void EnableSound();
    void EnableMusic();
    void EnableVibro();

    bool SoundEnabled() const { return _soundEnabled; }
    bool MusicEnabled() const { return _musicEnabled; }
    bool VibroEnabled() const { return _vibroEnabled; }

    /// Initializes, then closes the panel.
    void Start() override;

  private:
    struct Binding {
        engine::Handle<engine::Button> button;
        engine::Button::ListenerId id = 0;
    };
    void Bind(Binding& binding, const engine::Handle<engine::Button>& button,
              void (SettingsGroup::*action)());

    engine::Handle<engine::Button> _backButton;
    engine::Handle<engine::Button> _soundButton;
    engine::Handle<engine::Button> _musicButton;
    engine::Handle<engine::Button> _virboButton;
    engine::Handle<Switcher> _soundSwitcher;
    engine::Handle<Switcher> _musicSwitcher;
    engine::Handle<Switcher> _vibroSwitcher;
    bool _soundEnabled = true;
    bool _musicEnabled = true;
    bool _vibroEnabled = true;
    // What Initialize bound, so that a second call replaces it instead of adding to it.
    Binding _boundBack, _boundSound, _boundMusic, _boundVibro;
};

/// The settings control on the HUD: a click on its button opens the settings panel.
class SettingsButton final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Handle<engine::Button> _button;
    engine::Handle<SettingsGroup> _settingsGroup;
    engine::Button::ListenerId _listener = 0;
};

}  // namespace game
