#pragma once
// The device's language, as the English name the platform gives it ("Turkish").
#include <string>
#include <string_view>

namespace engine::Device {

/// Name returned for a locale whose language the table does not know (also "C", "POSIX").
inline constexpr std::string_view kUnknownLanguage = "Unknown";

/// The language of the user's locale: the first set of LC_ALL, LC_MESSAGES and LANG, the
/// order in which the C library itself looks them up.
std::string LanguageName();
/// The language of one locale name ("tr_TR.UTF-8", "pt_BR", "de", "en-US").
std::string LanguageNameOfLocale(std::string_view locale);

}  // namespace engine::Device
