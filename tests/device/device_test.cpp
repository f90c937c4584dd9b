/*
 * Covers the small device services: naming the language from a locale, playing haptics, starting
 * the social SDK and saving a screen capture. Environment variables, the haptics backend, the SDK
 * flag and the frame grabber are process-wide, so a test that changes one puts it back or resets
 * it before it ends. Results are read from return values, log lines and a backend that records its
 * calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "device/haptics.h"
#include "device/language.h"
#include "device/screen_capture.h"
#include "device/social_sdk.h"

namespace {

using engine::LogLevel;

// Every language the sound registry knows, and every one the game's language checks name,
// with a locale as a device would set it.
TEST(DeviceLanguage, EveryLanguageTheGameNamesComesFromItsLocale) {
    // The language code at the front decides, in either case: nl_BE@euro gives nl and so Dutch,
    // EN-gb gives English. Two codes may share a name, as nb and nn do. The code must match whole,
    // so e and english are both Unknown.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ar_EG.UTF-8", "Arabic"},  {"zh_CN.GB2312", "Chinese"},
        {"cs_CZ", "Czech"},         {"da_DK", "Danish"},
        {"nl_BE@euro", "Dutch"},    {"en_US.UTF-8", "English"},
        {"fi_FI", "Finnish"},       {"fr_CA", "French"},
        {"de_DE.UTF-8", "German"},  {"el_GR", "Greek"},
        {"it_IT", "Italian"},       {"ja_JP.eucJP", "Japanese"},
        {"nb_NO", "Norwegian"},     {"nn_NO", "Norwegian"},
        {"pl_PL", "Polish"},        {"pt_BR", "Portuguese"},
        {"ro_RO", "Romanian"},      {"ru_RU.KOI8-R", "Russian"},
        {"es_MX", "Spanish"},       {"sv_SE", "Swedish"},
        {"tr_TR.UTF-8", "Turkish"}, {"hi_IN", "Hindi"},
        {"he_IL", "Hebrew"},        {"iw_IL", "Hebrew"},
        {"id_ID", "Indonesian"},    {"ko_KR.UTF-8", "Korean"},
        {"th_TH", "Thai"},          {"uk_UA", "Ukrainian"},
        {"ca_ES", "Catalan"},       {"be_BY", "Belarusian"},
        {"vi_VN", "Vietnamese"},    {"kk_KZ", "Kazakh"},
        {"sq_AL", "Albanian"},      {"ky_KG", "Kyrgyz"},
        {"si_LK", "Sinhala"},       {"bn_BD", "Bengali"},
        {"EN-gb", "English"},       {"de", "German"},
        {"C", "Unknown"},           {"POSIX", "Unknown"},
        {"C.UTF-8", "Unknown"},     {"", "Unknown"},
        {"xx_YY", "Unknown"},       {"e", "Unknown"},
        {"english", "Unknown"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(engine::Device::LanguageNameOfLocale(locale), name) << locale;
}

TEST(DeviceLanguage, LooksAtLcAllThenLcMessagesThenLang) {
    struct Env {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // An empty value counts as unset: the second row passes over LC_ALL and takes German from
    // LC_MESSAGES. A null has the variable removed.
    const Env cases[] = {
        {"tr_TR", "de_DE", "fr_FR", "Turkish"}, {"", "de_DE", "fr_FR", "German"},
        {nullptr, nullptr, "fr_FR", "French"},  {nullptr, "", "", "Unknown"},
        {nullptr, nullptr, nullptr, "Unknown"},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies, because setenv may invalidate what getenv returned; optional keeps an unset variable
    // apart from an empty one.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    for (const Env& e : cases) {
        const char* values[] = {e.lcAll, e.lcMessages, e.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(engine::Device::LanguageName(), e.expected) << e.expected;
    }
    // The checks above are EXPECT, which carries on after a mismatch, so the environment is put
    // back even when one fails.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

// Keeps the calls in order instead of logging them, so a test can see exactly what was passed on.
class RecordingBackend : public engine::HapticsBackend {
  public:
    void Play(engine::HapticKind kind, bool fallback) override {
        played.push_back({kind, fallback});
    }
    std::vector<std::pair<engine::HapticKind, bool>> played;
};

TEST(DeviceHaptics, GoThroughTheBackendAndTheDefaultLogsTheKind) {
    engine::LogCapture log;
    engine::Haptics::Play(engine::HapticKind::HeavyImpact, false);
    engine::Haptics::Play(engine::HapticKind::Selection);
    EXPECT_EQ(log.Count(LogLevel::Info, "Haptics: play HeavyImpact without vibration fallback"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Haptics: play Selection"), 1);

    auto backend = std::make_shared<RecordingBackend>();
    engine::Haptics::SetBackend(backend);
    engine::Haptics::Play(engine::HapticKind::Warning, false);
    // Null brings the default logging backend back; the test's own shared pointer keeps the
    // recorder alive to be read afterwards.
    engine::Haptics::SetBackend(nullptr);
    engine::Haptics::Play(engine::HapticKind::Success);
    ASSERT_EQ(backend->played.size(), 1u);
    EXPECT_EQ(backend->played[0], std::pair(engine::HapticKind::Warning, false));
    EXPECT_EQ(log.Count(LogLevel::Info, "Haptics: play Success"), 1);
}

TEST(DeviceSocialSdk, InitialisesOnceWithOneLogLine) {
    engine::LogCapture log;
    // The flag belongs to the process, so it is cleared first, or an earlier Initialize would
    // swallow the log line counted below.
    engine::SocialSdk::ResetForTests();
    EXPECT_FALSE(engine::SocialSdk::IsInitialized());
    engine::SocialSdk::Initialize();
    engine::SocialSdk::Initialize();
    EXPECT_TRUE(engine::SocialSdk::IsInitialized());
    EXPECT_EQ(log.Count(LogLevel::Info, "SocialSdk: initialised"), 1);
    engine::SocialSdk::ResetForTests();
}

TEST(DeviceScreenCapture, NeedsTheRenderersGrabber) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::ScreenCapture::Capture("shot.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no renderer has installed a frame grabber"), 1);

    std::vector<std::string> asked;
    // The grabber answers by its return value and puts its reason in error. It sets error even for
    // ok.png, and Capture still answers true, so the text does not decide success.
    engine::ScreenCapture::SetGrabber([&](const std::filesystem::path& file, std::string& error) {
        asked.push_back(file.string());
        error = "disk full";
        return file == "ok.png";
    });
    EXPECT_TRUE(engine::ScreenCapture::Capture("ok.png"));
    EXPECT_FALSE(engine::ScreenCapture::Capture("full.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot write full.png: disk full"), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"ok.png", "full.png"}));
    // The grabber holds a reference to the local asked, so it must be gone before the test
    // returns.
    engine::ScreenCapture::SetGrabber({});
    EXPECT_FALSE(engine::ScreenCapture::HasGrabber());
}

}  // namespace
