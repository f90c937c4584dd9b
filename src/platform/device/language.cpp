#include "device/language.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine::Device {
namespace {
// ISO 639 codes as locales carry them, with the platform's English names. Covers every
// language the sound registry knows and those that the game's language checks name.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bn", "Bengali"},    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},     {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
    {"iw", "Hebrew"},     {"ja", "Japanese"},   {"kk", "Kazakh"},     {"ko", "Korean"},
    {"ky", "Kyrgyz"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"si", "Sinhala"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sq", "Albanian"},   {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    {"zh", "Chinese"},
};
}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier" or "ll-CC": the language is what comes before the first
    // separator, in any case.
    const std::size_t end = locale.find_first_of("_.@-");
    const std::string_view head = locale.substr(0, end);
    std::string code;
    for (char c : head) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [iso, name] : kLanguages)
        if (iso == code) return std::string(name);
    return std::string(kUnknownLanguage);
}

std::string LanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageNameOfLocale(value);
    }
    return std::string(kUnknownLanguage);
}

}  // namespace engine::Device
