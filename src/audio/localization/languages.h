#pragma once
// Which language the localized sounds are loaded for, and what the device says about
// languages. No state of its own: the chosen language lives in the storage module
// ("CurrentLanguage") and in the sound registry, to which the setters forward.
//
// The game ships English sounds only: detection falls back to English whatever the
// device's language, and no language counts as available for switching.
#include <cstdint>
#include <string>

#include "audio/audio_event.h"

namespace Korvane::Audio::Localization {

class Languages {
  public:
    Languages() = delete;

    /// Storage key of the language whose sounds were last loaded.
    static constexpr const char* settings_lang_pref = "CurrentLanguage";

    /// The platform's numbers for the device languages (1 to 39), plus None and Hindi.
    /// Stored as a 32-bit integer; a stored number without an enumerator stays as it is.
    enum class Language : std::int32_t {
        None = 0,
        Arabic = 1,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Italian = 21,
        Japanese = 22,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        Spanish = 34,
        Swedish = 35,
        Turkish = 37,
        Hindi = 50,
        Hebrew = 17,
        Indonesian = 20,
        Korean = 23,
        Thai = 36,
        Ukrainian = 38,
        Catalan = 5,
        Belarusian = 3,
        Vietnamese = 39,
    };

    /// The enumerator's name ("English"), or the number in decimal for a value without one;
    /// also the name of the language's sound folder.
    static std::string NameOf(Language lang);

    /// The stored language when one is stored, otherwise English. `checkAvailable` has no
    /// effect: only one language ships.
    static Language DetectLanguage(bool checkAvailable = true);
    /// English; logs the device's language in development builds.
    static Language GetSystemLanguage();
    /// The device's language as the platform's English name ("Turkish").
    static std::string GetOSLanguage();
    /// Whether the device's language is one of eight languages of mostly Muslim regions.
    static bool IsMuslim();
    /// The language whose sounds stand in for `target` (Russian for Belarusian and
    /// Ukrainian, Spanish for Catalan); `target` itself otherwise.
    static Language GetOverrideLanguage(Language target);
    /// No language can be switched to: always false.
    static bool IsAvailable(Language lang);
    /// Always -1: there is no list of local languages.
    static int IndexOfLocalStorage(Language lang);
    /// Stores `lang` under "CurrentLanguage".
    static void SaveSetting(Language lang);
    /// Does nothing: languages are not chosen by name.
    static void SetLanguageByName(const std::string& lname);
    /// Asks the sound registry for `lang`; the registry refuses any but the loaded one.
    static void SetLanguage(Language lang);
    /// The registry's language, or detection when nothing is loaded.
    static Language GetLanguage();
    static std::string GetLanguageName();
    /// Always English.
    static Language GetMainLanguage();
    /// Always English.
    static Language GetNextLanguage();

    /// Listeners told each time a language's sounds have been loaded: the registry's own
    /// event, so adding or removing here adds to or removes from that one.
    static Event<Language>& OnLangChange();
};

using Language = Languages::Language;

}  // namespace Korvane::Audio::Localization
