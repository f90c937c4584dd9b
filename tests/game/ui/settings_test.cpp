// The settings panel on the game's own level scene: the switches show what is stored, a
// press flips, stores and applies its setting, the knob settles at one end however fast the
// presses come, and pressing the panel's controls never aims or shoots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "audio/audio_controller.h"
#include "audio/audio_stream_container.h"
#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/ui/settings_group.h"
#include "game/ui/switcher.h"
#include "save/save_file.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "sdk/global_constants.h"
#include "sdk/storage_module.h"
#include "sdk/vibration_module.h"
#include "sound/clip_decoders.h"
#include "ui/image.h"
#include "ui/ui_rect.h"

namespace settings_test {
namespace {

using game::SettingsGroup;
using game::Switcher;
using Korvane::Audio::AudioController;
using Korvane::Audio::StreamGroup;
using LumetraSDK::StorageModule;
using LumetraSDK::VibrationModule;

// Between its ends the knob travels 70 units, from 35 to -35. One frame before a 0.3 s out-quad
// move ends it is still about 0.2 units short, so this slack tells a resting knob from a moving
// one.
constexpr float kTol = 1e-3f;
// At 60 frames a second this is the knob's whole move, so stepping this far after a press brings
// it to rest.
constexpr int kSettleFrames = 18;  // 0.3 s

// A group that has not been made yet counts as not muted, so a false answer alone does not prove
// that the group exists.
bool Muted(StreamGroup group) {
    const auto g = AudioController::GetGroup(group);
    return g && g->IsMuted();
}

// Each test plays the real scene headless and acts through scripted pointer samples. The save
// folder carries settings from one run to the next, while the audio and vibration modules hold
// static state that outlives a host and is reset around each run.
class SettingsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saveDir = std::filesystem::temp_directory_path() /
                  (std::string("heartstring_settings_") + info->name());
        // Files left by an interrupted run would otherwise be read as stored settings.
        std::filesystem::remove_all(saveDir);
        NewRun();
    }
    void TearDown() override {
        // The host goes first because quitting writes the save; deleting the folder before that
        // would let the write bring it back.
        host.reset();
        AudioController::ResetForTests();
        VibrationModule::ResetForTests();
        std::filesystem::remove_all(saveDir);
    }

    /// The game started afresh on the same save folder, as a new process would find it;
    /// with `recordAudio`, everything the mixer makes goes to that WAV file.
    void NewRun(const std::filesystem::path& recordAudio = {}) {
        host.reset();  // quits, so the save is written
        // Without these resets a mute from the last run could still hold, and a test would pass
        // though nothing had been read from the save.
        AudioController::ResetForTests();
        VibrationModule::ResetForTests();
        heartstring::HostSettings settings;
        settings.saveDir = saveDir.string();
        settings.recordAudio = recordAudio.string();
        host = std::make_unique<heartstring::HeadlessHost>(settings);
        ASSERT_TRUE(host->LoadFirstScene());
        host->Step(1);
        // The true argument includes inactive objects, which is needed because the panel starts
        // closed.
        const auto groups = host->GetWorld().FindObjectsOfType<SettingsGroup>(true);
        ASSERT_EQ(groups.size(), 1u);
        // This points into the new host's world. Anything taken from the previous world, such as a
        // Switcher, must be looked up again after NewRun.
        panel = groups[0];
    }
    // Answers null when the row, its Switch child or the component is missing.
    Switcher* Switch(const char* row) const {
        engine::Node* n = panel->GetNode().Find(std::string("Card/") + row + "/Switch");
        return n ? n->Owner().GetComponent<Switcher>() : nullptr;
    }
    // The x is relative to the knob's anchor: 35 is the on end and -35 the off end.
    static float KnobX(const Switcher* s) { return s->Circle()->AnchoredPosition().x; }
    glm::vec2 Centre(const std::string& path) const {
        engine::Node* n = panel->GetNode().Find(path);
        if (!n) {
            // ASSERT macros need a void function, so a missing node is recorded as a failure here
            // and the test carries on with a zero point.
            ADD_FAILURE() << "no " << path;
            return {};
        }
        return n->Owner().GetComponent<engine::UiRect>()->ScreenRect().Center();
    }
    // The gear hangs under the HUD and not under the panel, so Centre cannot find it.
    glm::vec2 GearCentre() const {
        engine::GameObject* b = host->GetWorld().Find("HUD");
        engine::Node* gear = b ? b->GetNode().Find("Settings Button") : nullptr;
        if (!gear) {
            ADD_FAILURE() << "no settings control on the HUD";
            return {};
        }
        return gear->Owner().GetComponent<engine::UiRect>()->ScreenRect().Center();
    }
    /// A press and, a frame later, its release at `at` (screen pixels).
    void Tap(glm::vec2 at) {
        // Samples are booked by frame number, and the next Step runs frame Frame() + 1. From frame
        // 10, the press lands on 11 and the release on 12, so a tap takes two frames.
        host->Pointer().At(host->Frame() + 1, true, at);
        host->Step(1);
        host->Pointer().At(host->Frame() + 1, false, at);
        host->Step(1);
    }
    // The controls on the card are tapped only after this. A failed assertion here ends the
    // helper, not the test that called it.
    void OpenPanel() {
        Tap(GearCentre());
        ASSERT_TRUE(panel->GetGameObject().ActiveSelf()) << "the gear opens the panel";
    }
    bool IsOpen() const { return panel->GetGameObject().ActiveSelf(); }

    std::filesystem::path saveDir;
    std::unique_ptr<heartstring::HeadlessHost> host;
    SettingsGroup* panel = nullptr;
    engine::LogCapture log;
};

TEST_F(SettingsPanelTest, AFirstRunShowsEverySwitchOnBehindAClosedPanel) {
    host->Step(kSettleFrames);
    EXPECT_FALSE(IsOpen());
    for (const char* row : {"Sound Row", "Music Row", "Vibration Row"}) {
        Switcher* s = Switch(row);
        ASSERT_TRUE(s) << row;
        EXPECT_NEAR(KnobX(s), 35.0f, kTol) << row;
        EXPECT_NEAR(s->Background()->Color().g, 0.78f, kTol) << row << " shows the on colour";
    }
    EXPECT_TRUE(panel->SoundEnabled() && panel->MusicEnabled() && panel->VibroEnabled());
}

TEST_F(SettingsPanelTest, EachRowFlipsStoresAndAppliesItsOwnSetting) {
    struct Case {
        const char* row;
        const char* key;
    };
    const Case cases[] = {{"Sound Row", "SoundEnabled"},
                          {"Music Row", "MusicEnabled"},
                          {"Vibration Row", "VibroEnabled"}};
    OpenPanel();
    // After every tap all three settings are checked, so a row that also changed another's setting
    // would fail. The second pass, for example, expects false, false, true.
    bool expected[3] = {true, true, true};
    for (int i = 0; i < 3; ++i) {
        // The tap lands on the middle of the row, not on the switch, so the row itself has to take
        // the press.
        Tap(Centre(std::string("Card/") + cases[i].row));
        expected[i] = false;
        // The fallback is true, so a row not yet pressed passes with no stored key, while a false
        // can only come from a stored value.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(StorageModule::GetValue<bool>(cases[k].key, true), expected[k])
                << "after " << cases[i].row << ": " << cases[k].key;
        EXPECT_EQ(Muted(StreamGroup::FX), !expected[0]) << cases[i].row;
        EXPECT_EQ(Muted(StreamGroup::MUSIC), !expected[1]) << cases[i].row;
        EXPECT_EQ(VibrationModule::Enabled(), expected[2]) << cases[i].row;
    }
    // One wait serves all three knobs, since the last one pressed needs the full 18 frames and the
    // others started earlier.
    host->Step(kSettleFrames);
    for (const Case& c : cases) EXPECT_NEAR(KnobX(Switch(c.row)), -35.0f, kTol) << c.row;
    EXPECT_FALSE(Muted(StreamGroup::VOICE));
    EXPECT_TRUE(IsOpen()) << "the switches leave the panel open";
}

TEST_F(SettingsPanelTest, TwoPressesOnSoundEndWhereTheyStarted) {
    OpenPanel();
    const glm::vec2 row = Centre("Card/Sound Row");
    Tap(row);
    host->Step(kSettleFrames);
    Tap(row);
    host->Step(kSettleFrames);
    // The fallback is false here, so the second press must really have stored true.
    EXPECT_TRUE(StorageModule::GetValue<bool>("SoundEnabled", false));
    EXPECT_FALSE(Muted(StreamGroup::FX));
    EXPECT_NEAR(KnobX(Switch("Sound Row")), 35.0f, kTol);
}

TEST_F(SettingsPanelTest, SoundSwitchedOffStaysOffInTheNextRun) {
    OpenPanel();
    Tap(Centre("Card/Sound Row"));
    host->Quit();  // the save is written on quit
    {
        auto save =
            engine::SaveFile::OpenPath(saveDir / LumetraSDK::GlobalConstants::LocalSaveFilePath);
        ASSERT_TRUE(save);
        // The default is the opposite of the expected value, so a missing key cannot pass for a
        // stored false.
        const auto stored = save->Load<bool>("SoundEnabled", true);
        EXPECT_TRUE(stored.Ok()) << stored.formatError;
        EXPECT_FALSE(stored.value);
    }
    NewRun();
    AudioController::PlaySound("shoot", StreamGroup::FX);  // the first request makes the groups
    // Before that request Muted would answer false whatever was stored.
    EXPECT_TRUE(Muted(StreamGroup::FX));
    EXPECT_FALSE(Muted(StreamGroup::MUSIC));
    EXPECT_FALSE(panel->SoundEnabled());
    host->Step(kSettleFrames);
    EXPECT_NEAR(KnobX(Switch("Sound Row")), -35.0f, kTol) << "the switch shows what is stored";
    EXPECT_NEAR(KnobX(Switch("Music Row")), 35.0f, kTol);
}

TEST_F(SettingsPanelTest, QuickPressesNeverLeaveTheKnobBetweenItsEnds) {
    OpenPanel();
    const glm::vec2 row = Centre("Card/Music Row");
    Switcher* s = Switch("Music Row");
    // Frames between the first release and the second press: all within 0.1 s.
    for (const int gap : {1, 2, 4}) {
        const bool before = panel->MusicEnabled();
        const long long f = host->Frame();
        // All four samples are booked ahead. With a gap of 1 they fall on frames f+1 to f+4, and
        // the loop below runs 22 frames: those four and 18 to settle.
        host->Pointer()
            .At(f + 1, true, row)
            .At(f + 2, false, row)
            .At(f + 2 + gap, true, row)
            .At(f + 3 + gap, false, row);
        // The knob turns round from where it is: it never jumps (one 0.3 s out-quad move
        // covers at most 8 units a frame), and it rests at an end 0.3 s after the last press.
        float last = KnobX(s), largestStep = 0.0f;
        for (int i = 0; i < 3 + gap + kSettleFrames; ++i) {
            host->Step(1);
            // The first frame of a full move is the fastest, 70 * (1 - (17/18)^2), or about 7.6
            // units; a knob snapping to its other end would show up as 70.
            largestStep = std::max(largestStep, std::abs(KnobX(s) - last));
            last = KnobX(s);
        }
        // Two presses cancel out, so the setting must be back at its value from before this pass.
        EXPECT_EQ(panel->MusicEnabled(), before) << "gap " << gap;
        EXPECT_LT(largestStep, 9.0f) << "gap " << gap;
        EXPECT_NEAR(last, before ? 35.0f : -35.0f, kTol) << "gap " << gap;
    }
}

TEST_F(SettingsPanelTest, OpeningAndClosingThePanelStoresNothing) {
    // The first snapshot waits until the scene has run a little, which leaves mainly the opening
    // and closing between the two reads.
    host->Step(kSettleFrames);
    const auto before = StorageModule::ReadSaveAsBytes();
    ASSERT_TRUE(before);
    OpenPanel();
    host->Step(30);
    Tap(Centre("Card/Back Button"));
    EXPECT_FALSE(IsOpen());
    const auto after = StorageModule::ReadSaveAsBytes();
    ASSERT_TRUE(after);
    EXPECT_EQ(*before, *after);
    // Equal bytes would also result if the defaults had been stored before the first snapshot, so
    // the keys themselves must be absent.
    EXPECT_FALSE(StorageModule::HasKey("SoundEnabled"));
    EXPECT_FALSE(StorageModule::HasKey("MusicEnabled"));
}

TEST_F(SettingsPanelTest, PressesOnTheGearAndThePanelNeverAimOrShoot) {
    auto* aim = host->GetWorld().FindObjectsOfType<game::CharacterAim>().at(0);
    // An archer who has not spawned could not aim anyway, and the checks below would prove
    // nothing. The wait is capped at 300 frames, or 5 s.
    for (int i = 0; i < 300 && !aim->IsSpawned(); ++i) host->Step(1);
    ASSERT_TRUE(aim->IsSpawned());
    const float z = aim->GetNode().Position().z;
    OpenPanel();
    // Title and Dim are not switches; presses on the plain parts of the panel must be kept from
    // the archer too.
    for (const char* control : {"Card/Sound Row", "Card/Music Row", "Card/Title", "Dim"}) {
        Tap(Centre(control));
        EXPECT_FALSE(aim->IsAiming()) << control;
        EXPECT_FALSE(aim->MouseDown()) << control;
    }
    host->Step(30);
    Tap(Centre("Card/Back Button"));
    Tap(GearCentre());
    Tap(Centre("Card/Back Button"));
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(aim->IsAiming());
    EXPECT_EQ(aim->LaunchNumber(), 0) << "no shot left the bow";
    EXPECT_EQ(aim->CurrentRope(), nullptr);
    // From the reading of z to here 46 frames pass, about 0.77 s, most of them with the panel
    // open, so 3 units of progress show that the level kept running.
    EXPECT_GT(aim->GetNode().Position().z, z + 3.0f) << "the archer walked on: no pause";
}

// Root mean square of a WAV file's samples; -1 when it cannot be read.
double Loudness(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::DecodedAudio audio;
    std::string error;
    // The -1 keeps an unreadable or empty recording apart from a silent one, which gives 0, and
    // avoids dividing by zero samples.
    if (!engine::DecodeWav(bytes, audio, error) || audio.samples.empty()) return -1.0;
    double sum = 0.0;
    for (const float s : audio.samples) sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(audio.samples.size()));
}

TEST_F(SettingsPanelTest, ARecordedRunCarriesOnlyTheSoundTheSettingsLeaveOn) {
    struct Case {
        bool musicOff;
        bool soundOff;
        bool shots;  // the archer aims and shoots, which makes effects
        bool audible;
    } const cases[] = {
        {false, false, false, true},  // the level's music alone
        {true, false, false, false},  // silence where the music was
        {true, false, true, true},    // the shots' effects alone
        {true, true, true, false},    // and nothing with both off
    };
    // The recording lies beside the save folder, so clearing that folder leaves it alone.
    const auto wav = saveDir.parent_path() / (saveDir.filename().string() + ".wav");
    for (const Case& c : cases) {
        // The old host must quit before the folder is cleared, or its save would carry the last
        // case's settings into this one.
        host.reset();
        std::filesystem::remove_all(saveDir);
        NewRun();  // the earlier run, where the player switches the settings
        if (c.musicOff || c.soundOff) OpenPanel();
        if (c.musicOff) Tap(Centre("Card/Music Row"));
        if (c.soundOff) Tap(Centre("Card/Sound Row"));
        // The settings were switched in the run before, so the recording has them from its start
        // and holds no sound from the taps.
        NewRun(wav);  // the recorded run: ten seconds of the level
        // Six presses, at frames 240 to 540, are each held for 20 frames; the last release, at
        // 560, falls within the 600 frames stepped below.
        if (c.shots)
            for (long long f = 240; f < 600; f += 60)
                host->Pointer().At(f, true, {360.0f, 420.0f}).At(f + 20, false, {360.0f, 420.0f});
        host->Step(600);
        host.reset();  // finishes the recording
        const double rms = Loudness(wav);
        // An unreadable file's -1 would otherwise pass the silence check below.
        ASSERT_GE(rms, 0.0) << "no recording";
        // The two limits lie a factor of 500 apart, so a faint leftover sound fails both ways
        // instead of counting as music or as silence.
        if (c.audible)
            EXPECT_GT(rms, 0.005) << c.musicOff << c.soundOff << c.shots;
        else
            EXPECT_LT(rms, 1e-5) << c.musicOff << c.soundOff << c.shots;
    }
    std::filesystem::remove(wav);
}

}  // namespace
}  // namespace settings_test
