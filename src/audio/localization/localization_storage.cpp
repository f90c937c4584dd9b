/*
 * Keeps clips in two tables under lower-cased names and records which language is loaded. AddSound
 * fills whichever table the caller passes, the two TryGet methods search one table each, and
 * SetReadyLanguage marks the language as loaded.
 */
#include "audio/localization/localization_storage.h"

#include <stdexcept>

#include "audio/audio_text.h"
#include "core/utils.h"

namespace Korvane::Audio::Localization {
namespace {
bool Find(const LocalizationStorage::SoundTable& table, std::string_view name,
          engine::AudioClipPtr& clip) {
    // Lower-casing here must match AddSound, or stored clips would not be found. On a miss `clip`
    // keeps the caller's value.
    const auto it = table.find(ToLowerAscii(name));
    if (it == table.end()) return false;
    clip = it->second;
    return true;
}
}  // namespace

Language LocalizationStorage::GetLoadedLang() const {
    return loaded_lang != Language::None ? loaded_lang : Languages::DetectLanguage();
}

bool LocalizationStorage::IsLanguageReady() const {
    return loaded_lang != Language::None;
}

bool LocalizationStorage::TryGetSoundLang(std::string_view name, engine::AudioClipPtr& clip) const {
    return Find(language_sounds, name, clip);
}

bool LocalizationStorage::TryGetSoundNonLang(std::string_view name,
                                             engine::AudioClipPtr& clip) const {
    return Find(nonlanguage_sounds, name, clip);
}

void LocalizationStorage::SetReadyLanguage(Language lang) {
    loaded_lang = lang;
    Languages::SaveSetting(lang);
    // Raised last, so a listener that calls GetLoadedLang already gets the new language.
    if (OnLanguageLoaded.HasSubscribers()) OnLanguageLoaded.Raise(lang);
}

void LocalizationStorage::AddSound(const engine::AudioClipPtr& clip, SoundTable& table) {
    const std::string name = clip ? clip->Name() : std::string();
    const std::string prefix = "LocalizationManager: Can't add sound [" + name + "]";
    if (!clip) {
        Utils::LogException(std::invalid_argument("the clip is missing"), prefix);
        return;
    }
    const std::string key = ToLowerAscii(name);
    // emplace never overwrites: after "Door_Open", adding "door_open" gives the same key and is
    // logged.
    if (!table.emplace(key, clip).second)
        Utils::LogException(
            std::invalid_argument("An item with the same key has already been added. Key: " + key),
            prefix);
}

}  // namespace Korvane::Audio::Localization
