#pragma once
// The sound registry behind the facade's names: two tables from lower-cased clip names to
// clips, one for the loaded language and one for sounds without a language. How they are
// filled is up to the derived registry.
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/audio_event.h"
#include "audio/localization/languages.h"
#include "sound/audio_clip.h"

namespace Korvane::Audio::Localization {

class LocalizationStorage {
  public:
    /// Lower-cased clip name to clip.
    using SoundTable = std::unordered_map<std::string, engine::AudioClipPtr>;

    virtual ~LocalizationStorage() = default;

    /// Loads the sounds of the language that applies.
    virtual void InitLanguage() = 0;
    /// Switches to `required_lang`.
    virtual void InitLanguage(Language required_lang) = 0;
    /// The loaded language, or detection while none is loaded.
    virtual Language GetLoadedLang() const;
    /// A language's sounds have been loaded.
    virtual bool IsLanguageReady() const;
    /// The clip of the loaded language named `name` (any letter case); false when none.
    virtual bool TryGetSoundLang(std::string_view name, engine::AudioClipPtr& clip) const;
    /// The language-free clip named `name` (any letter case); false when none.
    virtual bool TryGetSoundNonLang(std::string_view name, engine::AudioClipPtr& clip) const;

    /// Records `lang` as loaded, stores it and tells the listeners.
    void SetReadyLanguage(Language lang);
    /// Adds `clip` under its lower-cased name; a name already taken keeps its first clip
    /// and the refusal is logged.
    void AddSound(const engine::AudioClipPtr& clip, SoundTable& table);

    /// Sounds of the loaded language.
    SoundTable language_sounds;
    /// Sounds without a language.
    SoundTable nonlanguage_sounds;
    /// Language whose sounds are in `language_sounds`; None until one is loaded.
    Language loaded_lang = Language::None;

    /// Raised with the language each time its sounds have been loaded; shared by every
    /// registry, so listeners stay subscribed when the registry is rebuilt.
    static inline Event<Language> OnLanguageLoaded;
};

}  // namespace Korvane::Audio::Localization
