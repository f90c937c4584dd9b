/*
 * Fills the two sound tables at different times: the language-free one on construction, the
 * language one when initialization without a target runs. A request for a specific language loads
 * nothing; it is only compared with the loaded one.
 */
#include "audio/localization/localization_resources.h"

#include "base/build_info.h"
#include "base/log.h"
#include "sound/sound_resources.h"

namespace Korvane::Audio::Localization {

LocalizationResources::LocalizationResources() {
    for (const engine::AudioClipPtr& clip : engine::SoundResources::LoadFolder(nonlanguage_path))
        AddSound(clip, nonlanguage_sounds);
}

void LocalizationResources::InitLanguage() {
    // Goes straight to loading, so a repeated call reads the folder again even for the same
    // language.
    InitLanguageSounds(Languages::DetectLanguage(true));
}

void LocalizationResources::InitLanguage(Language required_lang) {
    if (required_lang == loaded_lang) return;
    engine::Log::Error("LocalizationManager: Language are not available for project " +
                       Languages::NameOf(required_lang));
}

void LocalizationResources::InitLanguageSounds(Language required_lang) {
    // Emptied first so that no clip of an earlier language can still be found.
    language_sounds.clear();
    const std::string name = Languages::NameOf(required_lang);
    const auto clips =
        engine::SoundResources::LoadFolder(std::string(multilanguage_path) + name + "/");
    if (engine::BuildInfo::IsDevelopmentBuild())
        engine::Log::Info("LocalizationManager: Initialization localization resources for " + name);
    for (const engine::AudioClipPtr& clip : clips) AddSound(clip, language_sounds);
    // Comes last so that the language is marked loaded only once its table is filled.
    SetReadyLanguage(required_lang);
}

}  // namespace Korvane::Audio::Localization
