// Languages and the localized sound registry over resource folders written by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "audio/audio_fixture.h"
#include "audio/localization/languages.h"
#include "audio/localization/localization_manager.h"
#include "audio/localization/localization_resources.h"
#include "sdk/storage_module.h"
#include "sound/wav_writer.h"
#include "support/scoped_env.h"

namespace audiotest {
namespace {

using engine::LogLevel;
using Korvane::Audio::LocalizationManager;
using Korvane::Audio::Localization::Language;
using Korvane::Audio::Localization::Languages;
using Korvane::Audio::Localization::LocalizationResources;
using LumetraSDK::StorageModule;

// Checks how clips are found by name and how the current language is chosen, using sound folders
// that the tests write themselves. Building the registry detects a language, loads the common
// clips and those of that language, stores the choice and raises the loaded event. The fixture has
// already done this once, so a test that adds files has to call StaticAwake again to have them
// seen. The stored "CurrentLanguage" number links the registry with the language questions.
class LocalizationTest : public AudioTest {
  protected:
    /// A clip file of `seconds` at 8 kHz under the resource folder.
    void WriteClip(const std::string& relativePath, float seconds) {
        // The parent folders are made first, since writing the file does not rely on them being
        // there. A failed ASSERT leaves only this helper, not the test that called it.
        const auto file = ResourceRoot() / relativePath;
        std::filesystem::create_directories(file.parent_path());
        // Whole frames at 8 kHz: 0.1 s gives 800.
        const auto frames = static_cast<std::size_t>(seconds * 8000);
        ASSERT_TRUE(engine::WriteWavFile(file.string(), 8000, 1, std::vector<float>(frames, 0.1f)));
    }
    // Gives -1 for a missing clip, so a failed lookup shows up as a wrong length instead of a null
    // access.
    static float LengthOf(const engine::AudioClipPtr& clip) {
        return clip ? clip->LengthSeconds() : -1;
    }
};

using testsupport::ScopedEnv;

TEST_F(LocalizationTest, LanguageClipsShadowCommonOnesAndNamesMatchInAnyCase) {
    // Every file gets its own length, and by that the test knows which one a lookup returned. The
    // first two names differ only in case, so the test counts on a file system that keeps them
    // apart.
    WriteClip("Sounds/Beep.wav", 0.1f);
    WriteClip("Sounds/beep.wav", 0.2f);
    WriteClip("Sounds/Hello.wav", 0.3f);
    WriteClip("Sounds/MultiLanguage/English/hello.wav", 0.4f);
    log.Clear();
    // Builds the registry anew, now with the files in place; the log was cleared so that only this
    // build is counted.
    LocalizationManager::StaticAwake();

    // The entry's message is followed by the caught error's stack text.
    EXPECT_EQ(
        log.Count(LogLevel::Exception,
                  "LocalizationManager: Can't add sound [beep] std::invalid_argument - An item "
                  "with the same key has already been added. Key: beep"),
        1);
    EXPECT_FLOAT_EQ(LengthOf(LocalizationManager::GetSound("bEEP")), 0.1f) << "the first one stays";
    // The common Hello of 0.3 s is still registered, but the language table is searched first and
    // its 0.4 s clip wins.
    EXPECT_FLOAT_EQ(LengthOf(LocalizationManager::GetSound("HELLO")), 0.4f) << "the language's";
    EXPECT_EQ(LocalizationManager::GetSound("Nope"), nullptr);
    EXPECT_EQ(CountExact(LogLevel::Error, "LocalizationManager: Sound [Nope] not found!"), 1);
}

TEST_F(LocalizationTest, BuildingTheRegistryLoadsAndStoresTheDetectedLanguage) {
    // The fixture's start was a first start: nothing was stored.
    EXPECT_EQ(StorageModule::GetValue<std::int32_t>("CurrentLanguage", 0), 10);
    EXPECT_EQ(CountExact(LogLevel::Info,
                         "LocalizationManager: Initialization localization resources for English"),
              1);
    EXPECT_TRUE(LocalizationManager::storage->IsLanguageReady());

    std::vector<Language> loaded;
    // Subscribes under one name and unsubscribes under the other. That works only if both lead to
    // the same event, and the token stays valid for either.
    const auto token = Languages::OnLangChange().Add([&](Language l) { loaded.push_back(l); });
    LocalizationManager::StaticAwake();
    EXPECT_EQ(loaded, std::vector<Language>{Language::English});
    EXPECT_EQ(LocalizationManager::OnLanguageLoaded.Count(), 1u) << "one event under both names";
    LocalizationManager::OnLanguageLoaded.Remove(token);
    EXPECT_FALSE(Languages::OnLangChange().HasSubscribers());
}

TEST_F(LocalizationTest, OnlyTheLoadedLanguageCanBeAskedFor) {
    std::vector<Language> loaded;
    LocalizationManager::OnLanguageLoaded.Add([&](Language l) { loaded.push_back(l); });
    // No Russian sounds exist in this project, so the request is refused with an error and English
    // stays current.
    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(CountExact(LogLevel::Error,
                         "LocalizationManager: Language are not available for project Russian"),
              1);
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
    EXPECT_EQ(Languages::GetLanguageName(), "English");
    log.Clear();
    // Asking for the language already loaded is accepted in silence: no error, and no second
    // loaded event.
    Languages::SetLanguage(Language::English);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(loaded.empty());

    // A fresh registry asked for Russian loads nothing and falls back to detection.
    auto fresh = std::make_shared<LocalizationResources>();
    LocalizationManager::Initialize(fresh, Language::Russian);
    EXPECT_EQ(CountExact(LogLevel::Error,
                         "LocalizationManager: Language are not available for project Russian"),
              1);
    EXPECT_TRUE(fresh->language_sounds.empty());
    EXPECT_FALSE(fresh->IsLanguageReady());
    // The fresh registry has no language of its own, so GetLanguage goes back to the stored
    // number, and 27 is read as Polish.
    StorageModule::SetValue<std::int32_t>("CurrentLanguage", 27);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::Polish);
}

TEST_F(LocalizationTest, WithoutARegistryLookupsFailSoftly) {
    // Takes the registry away. The lookup and the attempt to add a clip each log the same error
    // once, which makes the 2 below, and both return normally.
    LocalizationManager::ResetForTests();
    log.Clear();
    EXPECT_EQ(LocalizationManager::GetSound("shoot"), nullptr);
    LocalizationManager::AddSound(MakeClip("x", 0.1f), false);
    EXPECT_EQ(CountExact(LogLevel::Error, "LocalizationManager: storage is not initialized!"), 2);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::English) << "the stored one";
}

TEST_F(LocalizationTest, DetectionUsesTheStoredLanguageElseEnglish) {
    // A stored 0 means no choice yet, so the device is asked and English comes out. Any other
    // number is taken as it is: 30 is Russian, and 12, which has no name, is kept and shown as its
    // digits.
    struct Case {
        std::int32_t stored;
        Language expected;
        const char* name;
        bool asksDevice;
    } const cases[] = {
        {0, Language::English, "English", true},
        {30, Language::Russian, "Russian", false},
        {12, static_cast<Language>(12), "12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageModule::SetValue<std::int32_t>("CurrentLanguage", c.stored);
        log.Clear();
        const Language got = Languages::DetectLanguage();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(Languages::NameOf(got), c.name);
        // Only the first row should log this line; a stored language has to be used without asking
        // the device.
        EXPECT_EQ(CountExact(LogLevel::Info, "Device language is " + Languages::GetOSLanguage()),
                  c.asksDevice ? 1 : 0);
    }
}

TEST_F(LocalizationTest, DeviceFactsAndTheFixedAnswers) {
    {
        // Each locale override has a block of its own, so the two settings do not overlap.
        ScopedEnv env("LC_ALL", "ar_EG.UTF-8");
        EXPECT_EQ(Languages::GetOSLanguage(), "Arabic");
        EXPECT_TRUE(Languages::IsMuslim());
    }
    {
        ScopedEnv env("LC_ALL", "en_GB.UTF-8");
        EXPECT_FALSE(Languages::IsMuslim());
    }
    // Three languages are replaced by a related one; German stands for those without a
    // replacement, which come back unchanged.
    const std::pair<Language, Language> overrides[] = {{Language::Ukrainian, Language::Russian},
                                                       {Language::Belarusian, Language::Russian},
                                                       {Language::Catalan, Language::Spanish},
                                                       {Language::German, Language::German}};
    for (const auto& [target, expected] : overrides)
        EXPECT_EQ(Languages::GetOverrideLanguage(target), expected);
    // These answers are the same for every language tried, even for English, which is loaded, so
    // they say nothing about what can be played.
    for (Language lang : {Language::None, Language::English, Language::Hindi}) {
        EXPECT_FALSE(Languages::IsAvailable(lang));
        EXPECT_EQ(Languages::IndexOfLocalStorage(lang), -1);
    }
    // Setting by name leaves the current language as it was, and the main and next language are
    // English too.
    Languages::SetLanguageByName("Russian");
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
    EXPECT_EQ(Languages::GetMainLanguage(), Language::English);
    EXPECT_EQ(Languages::GetNextLanguage(), Language::English);
}

}  // namespace
}  // namespace audiotest
