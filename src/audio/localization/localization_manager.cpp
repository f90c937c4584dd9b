/*
 * Holds the one shared registry and passes each request to it. Initialization puts the registry in
 * place and then has it load a language; lookups, additions and language changes made before that
 * log an error and do nothing more.
 */
#include "audio/localization/localization_manager.h"

#include <utility>

#include "audio/localization/localization_resources.h"
#include "base/log.h"

namespace Korvane::Audio {

void LocalizationManager::StaticAwake() {
    // The constructor fills the language-free table first, so the previous registry stays in use
    // until the new one is handed over.
    Initialize(std::make_shared<Localization::LocalizationResources>());
}

void LocalizationManager::Initialize(
    std::shared_ptr<Localization::LocalizationStorage> storage_handler, Language target) {
    // Replaced before the check, so passing null drops the old registry and logs an error.
    storage = std::move(storage_handler);
    if (!CheckStorage()) return;
    if (target != Language::None)
        storage->InitLanguage(target);
    else
        storage->InitLanguage();
}

engine::AudioClipPtr LocalizationManager::GetSound(const std::string& name) {
    if (!CheckStorage()) return nullptr;
    engine::AudioClipPtr clip;
    // The language table comes first, so a localized clip hides a language-free one of the same
    // name.
    if (storage->TryGetSoundLang(name, clip)) return clip;
    if (storage->TryGetSoundNonLang(name, clip)) return clip;
    engine::Log::Error(std::string(log_prefix) + "Sound [" + name + "] not found!");
    return nullptr;
}

void LocalizationManager::AddSound(const engine::AudioClipPtr& clip, bool multilanguage) {
    if (!CheckStorage()) return;
    storage->AddSound(clip, multilanguage ? storage->language_sounds : storage->nonlanguage_sounds);
}

void LocalizationManager::SetLanguage(Language lang) {
    if (!CheckStorage()) return;
    storage->InitLanguage(lang);
}

LocalizationManager::Language LocalizationManager::GetLanguage() {
    // Skips CheckStorage because asking before initialization is allowed here and logs no error.
    return storage ? storage->GetLoadedLang() : Localization::Languages::DetectLanguage();
}

void LocalizationManager::LoadSoundByName(const std::string&, bool, const std::string&,
                                          const std::string&) {}

void LocalizationManager::ResetForTests() {
    storage.reset();
}

bool LocalizationManager::CheckStorage() {
    if (storage) return true;
    engine::Log::Error(std::string(log_prefix) + "storage is not initialized!");
    return false;
}

}  // namespace Korvane::Audio
