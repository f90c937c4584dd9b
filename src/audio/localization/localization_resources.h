#pragma once
// The registry that fills its tables from the resource folders: "Sounds/" for sounds
// without a language, "Sounds/MultiLanguage/<language>/" for those of one language. The
// language is fixed when the registry is built; it never switches later.
#include <string>

#include "audio/localization/localization_storage.h"

namespace Korvane::Audio::Localization {

class LocalizationResources : public LocalizationStorage {
  public:
    static constexpr const char* nonlanguage_path = "Sounds/";
    static constexpr const char* multilanguage_path = "Sounds/MultiLanguage/";

    /// Loads every clip of "Sounds/" into the language-free table.
    LocalizationResources();

    /// Loads the detected language's folder.
    void InitLanguage() override;
    /// Nothing for the loaded language; any other is refused with an error.
    void InitLanguage(Language required_lang) override;
    /// Replaces the language table with the clips of `required_lang`'s folder and marks the
    /// language loaded, even when the folder is empty or missing.
    void InitLanguageSounds(Language required_lang);
};

}  // namespace Korvane::Audio::Localization
