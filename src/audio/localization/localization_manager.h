#pragma once
// The static entry point of the sound registry: the audio facade builds the registry
// through it at every initialization and resolves every sound name through it.
#include <memory>
#include <string>

#include "audio/audio_event.h"
#include "audio/localization/languages.h"
#include "audio/localization/localization_storage.h"
#include "sound/audio_clip.h"

namespace Korvane::Audio {

class LocalizationManager {
  public:
    using Language = Localization::Language;

    LocalizationManager() = delete;

    static constexpr const char* log_prefix = "LocalizationManager: ";

    /// The registry in use; none until Initialize runs.
    static inline std::shared_ptr<Localization::LocalizationStorage> storage;
    /// The registry's language-loaded event itself, under the manager's name.
    static inline Event<Language>& OnLanguageLoaded =
        Localization::LocalizationStorage::OnLanguageLoaded;

    /// Builds a new resource-folder registry and initializes it with no target language.
    static void StaticAwake();
    /// Makes `storage_handler` the registry, then asks it for `target` (None: the language
    /// that applies).
    static void Initialize(std::shared_ptr<Localization::LocalizationStorage> storage_handler,
                           Language target = Language::None);
    /// The loaded language's clip of that name, else the language-free one, else none (with
    /// an error). Names match in any letter case.
    static engine::AudioClipPtr GetSound(const std::string& name);
    /// Adds a clip to the registry's language table (`multilanguage`) or language-free one.
    static void AddSound(const engine::AudioClipPtr& clip, bool multilanguage);
    /// Asks the registry for `lang`.
    static void SetLanguage(Language lang);
    /// The registry's language; detection when there is no registry.
    static Language GetLanguage();
    /// Does nothing; kept for older callers.
    static void LoadSoundByName(const std::string& name, bool multilanguage,
                                const std::string& folder, const std::string& path = "Sounds/");

    /// Drops the registry, so that each test starts as a new process would.
    static void ResetForTests();

  private:
    static bool CheckStorage();
};

namespace Localization {
using Korvane::Audio::LocalizationManager;
}

}  // namespace Korvane::Audio
