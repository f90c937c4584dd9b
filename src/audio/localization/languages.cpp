/*
 * Turns language values into names, picks the language whose sounds are to be loaded, and reports
 * the device's language. Detection reads the stored number first and settles on English without
 * one; the device's language is read for logging and for the region check, and never decides the
 * result. Setting and getting the current language go through LocalizationManager, whose getter
 * comes back to detection here while no registry exists.
 */
#include "audio/localization/languages.h"

#include <array>
#include <string_view>
#include <utility>

#include "audio/localization/localization_manager.h"
#include "audio/localization/localization_storage.h"
#include "base/build_info.h"
#include "base/log.h"
#include "device/language.h"
#include "sdk/storage_module.h"

namespace Korvane::Audio::Localization {
namespace {

// These names also become sound folder names, so changing one changes the folder that is loaded
// for that language.
constexpr std::pair<Language, std::string_view> kNames[] = {
    {Language::None, "None"},
    {Language::Arabic, "Arabic"},
    {Language::Chinese, "Chinese"},
    {Language::Czech, "Czech"},
    {Language::Danish, "Danish"},
    {Language::Dutch, "Dutch"},
    {Language::English, "English"},
    {Language::Finnish, "Finnish"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Greek, "Greek"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Norwegian, "Norwegian"},
    {Language::Polish, "Polish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Romanian, "Romanian"},
    {Language::Russian, "Russian"},
    {Language::Spanish, "Spanish"},
    {Language::Swedish, "Swedish"},
    {Language::Turkish, "Turkish"},
    {Language::Hindi, "Hindi"},
    {Language::Hebrew, "Hebrew"},
    {Language::Indonesian, "Indonesian"},
    {Language::Korean, "Korean"},
    {Language::Thai, "Thai"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::Catalan, "Catalan"},
    {Language::Belarusian, "Belarusian"},
    {Language::Vietnamese, "Vietnamese"},
};

// Device languages of regions where the game's content is toned down; compared exactly as
// the platform spells them.
constexpr std::array<std::string_view, 8> kMuslimLanguages = {
    "Kazakh", "Albanian", "Kyrgyz", "Sinhala", "Turkish", "Indonesian", "Arabic", "Bengali",
};

}  // namespace

std::string Languages::NameOf(Language lang) {
    for (const auto& [value, name] : kNames)
        if (value == lang) return std::string(name);
    // A number without an enumerator still gets a usable name: 11 gives "11", and its sounds would
    // be looked for in a folder of that name.
    return std::to_string(static_cast<std::int32_t>(lang));
}

Language Languages::DetectLanguage(bool /*checkAvailable*/) {
    const std::int32_t stored =
        LumetraSDK::StorageModule::GetValue<std::int32_t>(settings_lang_pref, 0);
    // 0 is both the default for a missing entry and the value of None, so a stored None counts as
    // nothing stored. Other numbers are cast unchecked.
    if (stored != 0) return static_cast<Language>(stored);
    // Called only for its log line in development builds; the result is not used.
    GetSystemLanguage();
    return Language::English;
}

Language Languages::GetSystemLanguage() {
    const std::string os = GetOSLanguage();
    if (engine::BuildInfo::IsDevelopmentBuild()) engine::Log::Info("Device language is " + os);
    return Language::English;
}

std::string Languages::GetOSLanguage() {
    return engine::Device::LanguageName();
}

bool Languages::IsMuslim() {
    // Asks the device, not the stored choice, so the answer does not follow the language of the
    // loaded sounds. An empty or unlisted name gives false.
    const std::string os = GetOSLanguage();
    for (std::string_view name : kMuslimLanguages)
        if (os == name) return true;
    return false;
}

Language Languages::GetOverrideLanguage(Language target) {
    switch (target) {
        case Language::Belarusian:
        case Language::Ukrainian:
            return Language::Russian;
        case Language::Catalan:
            return Language::Spanish;
        default:
            return target;
    }
}

bool Languages::IsAvailable(Language) {
    return false;
}

int Languages::IndexOfLocalStorage(Language) {
    return -1;
}

void Languages::SaveSetting(Language lang) {
    // Key and integer type must match those DetectLanguage reads.
    LumetraSDK::StorageModule::SetValue<std::int32_t>(settings_lang_pref,
                                                      static_cast<std::int32_t>(lang));
}

void Languages::SetLanguageByName(const std::string&) {}

void Languages::SetLanguage(Language lang) {
    if (engine::BuildInfo::IsDevelopmentBuild())
        engine::Log::Info("Languages: SetLanguage to " + NameOf(lang));
    // Nothing is stored here; the request goes to the registry, and without one it only logs an
    // error.
    LocalizationManager::SetLanguage(lang);
}

Language Languages::GetLanguage() {
    return LocalizationManager::GetLanguage();
}

std::string Languages::GetLanguageName() {
    return NameOf(GetLanguage());
}

Language Languages::GetMainLanguage() {
    return Language::English;
}

Language Languages::GetNextLanguage() {
    return Language::English;
}

Event<Language>& Languages::OnLangChange() {
    // The event is static, so listeners stay subscribed when the registry object is replaced.
    return LocalizationStorage::OnLanguageLoaded;
}

}  // namespace Korvane::Audio::Localization
