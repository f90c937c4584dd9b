/*
 * Runs the storage module inside a headless game and checks what it holds in memory, what it logs
 * and when its save file changes. The Level scene carries the module's object and so opens the
 * save on loading, while Empty leaves it closed until Initialize is called. Values set through the
 * static functions stay in memory until focus is gained, the game pauses or it quits, so a test
 * sends one of these before it expects them on disk. Log entries add up over a test, which is why
 * several tests clear the log just before the calls they measure.
 */
#include "sdk/storage_module.h"

#include <gtest/gtest.h>

#include <functional>

#include "save/save_image.h"
#include "scene/world.h"
#include "sdk/global_constants.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using engine::LogLevel;
using engine::SaveStringList;
using LumetraSDK::GlobalConstants;
using LumetraSDK::StorageModule;

// Must match the module's text character for character, because CountExact compares whole
// messages. Each operation puts its own prefix in front.
const std::string kClosedTail =
    ": StorageModule is not initialized, make sure you initialize it before calling to it's "
    "functions!";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Lets tests compare saves as values, whatever the order or spacing of the text. A parse failure
// is recorded but does not stop the test, and the values gathered so far are returned.
engine::SaveValues ParseImage(const std::vector<std::uint8_t>& bytes) {
    engine::SaveValues values;
    std::string error;
    EXPECT_TRUE(engine::SaveImage::Parse(std::string(bytes.begin(), bytes.end()), values, error))
        << error;
    return values;
}

class StorageModuleTest : public SdkTest {};

TEST_F(StorageModuleTest, FirstStartHoldsOnlyTheMarkerAndEveryReadGivesItsDefault) {
    Load("Level");
    ASSERT_TRUE(StorageModule::IsInitialized());
    // The module logs Init at Error level even on a normal start, so one Error entry is the
    // expected baseline and any further one would be a real complaint.
    EXPECT_EQ(CountExact(LogLevel::Error, "Init"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The result is empty while the module is closed, so this dereference depends on the
    // IsInitialized assertion above.
    const engine::SaveValues values = ParseImage(*StorageModule::ReadSaveAsBytes());
    EXPECT_EQ(values, (engine::SaveValues{{"SyncedToCloud", true}}));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));  // opening writes nothing

    // None of these keys is stored, so each call hands back the default it was given. A missing
    // key is not an error: the Error count at the end of the test is still 1.
    EXPECT_EQ(StorageModule::GetValue(GlobalConstants::CurrentLevel, 1), 1);
    EXPECT_EQ(StorageModule::GetValue(GlobalConstants::Money, 0), 0);
    EXPECT_EQ(StorageModule::GetValue(GlobalConstants::HeartsInLevel, 0), 0);
    for (const char* key : {"SoundEnabled", "MusicEnabled", "VibroEnabled"})
        EXPECT_TRUE(StorageModule::GetValue(key, true)) << key;
    EXPECT_EQ(StorageModule::GetValue("CurrentLanguage", 0), 0);
    for (const char* group : {"FX", "VOICE", "MUSIC"}) {
        EXPECT_EQ(StorageModule::GetValue(std::string("volume") + group, 1.0f), 1.0f);
        EXPECT_EQ(StorageModule::GetValue(std::string("muted") + group, 0), 0);
    }
    // The key alone reads T's zero value.
    EXPECT_FALSE(StorageModule::GetValue<bool>("SoundEnabled"));
    EXPECT_EQ(StorageModule::GetValue<std::int32_t>("money"), 0);
    EXPECT_EQ(StorageModule::GetValue<float>("volumeFX"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(StorageModuleTest, InitializeAgainOnlyLogsInit) {
    Load("Level");
    // Opening sets this marker to true. Turning it to false first means that a second opening
    // would show up in the last check.
    StorageModule::SetValue(StorageModule::CloudSynced, false);
    StorageModule* before = StorageModule::Instance();
    StorageModule::Initialize();
    EXPECT_EQ(CountExact(LogLevel::Error, "Init"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(StorageModule::Instance(), before);
    EXPECT_FALSE(StorageModule::GetValue(StorageModule::CloudSynced, true));
}

TEST_F(StorageModuleTest, InitializeWithoutAnObjectCreatesAPersistentOneAndLogsInitTwice) {
    Load("Empty");
    StorageModule::Initialize();
    ASSERT_TRUE(StorageModule::IsInitialized());
    // One call to Initialize accounts for both entries, whereas loading Level logs only one.
    EXPECT_EQ(CountExact(LogLevel::Error, "Init"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    engine::GameObject& object = StorageModule::Instance()->GetGameObject();
    EXPECT_EQ(object.Name(), "StorageModule");
    EXPECT_TRUE(object.IsPersistent());
    // The default passed is false, so true can only come from the stored marker.
    EXPECT_TRUE(StorageModule::GetValue(StorageModule::CloudSynced, false));
}

TEST_F(StorageModuleTest, WhileClosedEveryOperationLogsItsMessageAndAnswersNeutrally) {
    Load("Empty");
    // Each lambda checks the neutral answer itself, and the loop below checks the log. The
    // prefixes are literal text and not uniform: the two hash set functions have no
    // "StorageModule->" in front.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"StorageModule->HasKey", [] { EXPECT_FALSE(StorageModule::HasKey("money")); }},
        {"StorageModule->GetValue<T>", [] { EXPECT_EQ(StorageModule::GetValue("money", 42), 42); }},
        {"StorageModule->SetValue", [] { StorageModule::SetValue("money", 5); }},
        {"StorageModule->HasSynchronizableKey",
         [] { EXPECT_FALSE(StorageModule::HasSynchronizableKey("money")); }},
        {"GetSynchronizableHashSet",
         [] { EXPECT_EQ(StorageModule::GetSynchronizableHashSet(), std::nullopt); }},
        {"SetSynchronizableHashSet", [] { StorageModule::SetSynchronizableHashSet({"money"}); }},
        {"StorageModule->ReadSaveAsBytes",
         [] { EXPECT_EQ(StorageModule::ReadSaveAsBytes(), std::nullopt); }},
        {"StorageModule->WriteBytesToSave", [] { StorageModule::WriteBytesToSave(Bytes("{}")); }},
    };
    for (const auto& [prefix, call] : operations) {
        log.Clear();
        call();
        // Counts entries of every level, so a closed call may not log anything besides its one
        // message.
        EXPECT_EQ(log.Entries().size(), 1u) << prefix;
        EXPECT_EQ(CountExact(LogLevel::Error, prefix + kClosedTail), 1) << prefix;
    }
    EXPECT_FALSE(StorageModule::IsInitialized());

    // What was written while closed is lost once the module opens.
    StorageModule::Initialize();
    EXPECT_FALSE(StorageModule::HasKey("money"));
    EXPECT_FALSE(StorageModule::HasKey(StorageModule::SyncHashSet));
}

TEST_F(StorageModuleTest, AValueOfAnotherTypeLogsTwiceAndGivesTheZeroValueNotTheDefault) {
    Load("Level");
    StorageModule::SetValue("money", 5);
    StorageModule::SetValue("SoundEnabled", true);
    StorageModule::SetValue("volumeFX", 0.5f);
    StorageModule::SetValue("SyncHashSet", SaveStringList{"money"});
    log.Clear();

    // The type asked for is a template argument of GetValue, so each case wraps its own call in a
    // closure and reports only whether zero came back.
    struct Case {
        std::function<bool()> readsZero;
        const char* message;
    };
    // The default decides which type is read: GetValue("money", true) asks for a bool where an int
    // is stored. Every default differs from its type's zero (true, 7, 1.0, 3, "x"), so a returned
    // zero cannot be mistaken for the default.
    const Case cases[] = {
        {[] { return StorageModule::GetValue("money", true) == false; },
         "Storage value money is not a bool type"},
        {[] { return StorageModule::GetValue("SoundEnabled", 7) == 0; },
         "Storage value SoundEnabled is not a int type"},
        {[] { return StorageModule::GetValue("money", 1.0f) == 0.0f; },
         "Storage value money is not a float type"},
        {[] { return StorageModule::GetValue("volumeFX", 3) == 0; },
         "Storage value volumeFX is not a int type"},
        {[] { return StorageModule::GetValue<std::string>("SyncHashSet", "x").empty(); },
         "Storage value SyncHashSet is not a string type"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_TRUE(c.readsZero()) << c.message;
        // Stops the test unless there are exactly two entries, since both are indexed below. The
        // first names the key and the wanted type, the second is the exception itself.
        ASSERT_EQ(log.Entries().size(), 2u) << c.message;
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[1].level, LogLevel::Exception);
        EXPECT_NE(log.Entries()[1].message.find("format error"), std::string::npos);
    }
    // The stored values are untouched by the failed reads.
    EXPECT_EQ(StorageModule::GetValue("money", 0), 5);
}

TEST_F(StorageModuleTest, SynchronizableKeys) {
    Load("Level");
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("money"));
    // No list has been stored yet, which is reported as none. Storing an empty list further down
    // gives a different answer.
    EXPECT_EQ(StorageModule::GetSynchronizableHashSet(), std::nullopt);

    StorageModule::SetSynchronizableHashSet({"money", "current_level"});
    EXPECT_TRUE(StorageModule::HasSynchronizableKey("money"));
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("Money"));  // exact comparison
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("heartstmp"));
    EXPECT_EQ(StorageModule::GetSynchronizableHashSet(),
              (SaveStringList{"money", "current_level"}));
    StorageModule::SetSynchronizableHashSet({});
    EXPECT_EQ(StorageModule::GetSynchronizableHashSet(), SaveStringList{});  // empty, not none

    // A list key holding something else counts as no list, with the mismatch logged.
    StorageModule::SetValue(StorageModule::SyncHashSet, 3);
    log.Clear();
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("money"));
    EXPECT_EQ(StorageModule::GetSynchronizableHashSet(), std::nullopt);
    // Two entries, one from each of the two calls above.
    EXPECT_EQ(CountExact(LogLevel::Error, "Storage value SyncHashSet is not a stringList type"), 2);
}

TEST_F(StorageModuleTest, OnlyFocusGainedPauseAndQuitWriteTheFile) {
    Load("Level");
    struct Notice {
        const char* name;
        std::function<void(heartstring::HeadlessHost&)> send;
        bool writes;
    };
    // All notices go to the same running game in this order, so quit has to stay last.
    const Notice notices[] = {
        {"focus lost", [](auto& h) { h.Focus(false); }, false},
        {"focus gained", [](auto& h) { h.Focus(true); }, true},
        {"paused", [](auto& h) { h.Pause(true); }, true},
        {"resumed", [](auto& h) { h.Pause(false); }, false},
        {"frames", [](auto& h) { h.Step(3); }, false},
        {"scene reload",
         [](auto& h) {
             // The reload only takes place at the end of a frame, so it needs the Step that
             // follows.
             h.GetWorld().RequestSceneReload();
             h.Step();
         },
         false},
        {"quit", [](auto& h) { h.Quit(); }, true},
    };
    int money = 0;
    for (const Notice& n : notices) {
        // Removing the file first means its existence afterwards shows whether this notice wrote
        // it. The amount also rises each round, so focus gained, the second notice, must write 2
        // and quit, the seventh, must write 7. A stale value would not match.
        std::filesystem::remove(SavePath());
        StorageModule::SetValue("money", ++money);
        n.send(*host);
        ASSERT_EQ(std::filesystem::exists(SavePath()), n.writes) << n.name;
        if (n.writes) {
            // Matches the writer's exact spacing, so a change to the save layout has to be
            // repeated here.
            const std::string entry =
                R"("money": {"type":"int","value":)" + std::to_string(money) + "}";
            EXPECT_NE(SaveText().find(entry), std::string::npos) << n.name;
        }
    }
}

TEST_F(StorageModuleTest, TheSaveInMemorySurvivesReloadingTheLevelAndTheNewcomerNeverOpens) {
    Load("Level");
    // Kept to compare identity later: the same instance has to serve after both reloads.
    StorageModule* module = StorageModule::Instance();
    StorageModule::SetValue(GlobalConstants::CurrentLevel, 2);
    for (int reload = 0; reload < 2; ++reload) {
        // Level contains a storage object of its own, so each reload brings a second one beside
        // the persistent one. The first step carries out the reload, and after the second step the
        // newcomer must be gone.
        host->GetWorld().RequestSceneReload();
        host->Step(2);
    }
    EXPECT_EQ(StorageModule::Instance(), module);
    EXPECT_EQ(engine::FindObjectsOfType<StorageModule>().size(), 1u);
    EXPECT_EQ(StorageModule::GetValue(GlobalConstants::CurrentLevel, 1), 2);
    // Still the single entry from the first load, so neither newcomer opened the save.
    EXPECT_EQ(CountExact(LogLevel::Error, "Init"), 1);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(StorageModuleTest, WriteBytesToSaveMergesAndTheFileChangesAtTheNextSyncPointOnly) {
    Load("Level");
    StorageModule::SetValue("money", 1);
    StorageModule::SetValue("current_level", 4);
    // Pausing writes the file, which gives a known text to compare with after the merge.
    host->Pause(true);
    const std::string synced = SaveText();

    // The image names only money, so that goes from 1 to 5 while current_level and the marker keep
    // their values. The file still holds the old text until the next sync point.
    StorageModule::WriteBytesToSave(
        Bytes(R"({"format": 1, "values": {"money": {"type": "int", "value": 5}}})"));
    EXPECT_EQ(StorageModule::GetValue("money", 0), 5);
    EXPECT_EQ(StorageModule::GetValue("current_level", 0), 4);
    EXPECT_TRUE(StorageModule::GetValue(StorageModule::CloudSynced, false));
    EXPECT_EQ(SaveText(), synced);

    // A damaged image changes nothing.
    StorageModule::WriteBytesToSave(Bytes(R"({"format": 1, "values": {"money": 6}})"));
    // The entry is a bare 6 instead of an object with type and value, so the image is refused and
    // money stays at 5.
    EXPECT_EQ(StorageModule::GetValue("money", 0), 5);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1);

    // Gaining focus is the next sync point, and it brings the merged values to disk.
    host->Focus(true);
    const engine::SaveValues onDisk = ParseImage(Bytes(SaveText()));
    EXPECT_EQ(onDisk,
              (engine::SaveValues{{"SyncedToCloud", true}, {"money", 5}, {"current_level", 4}}));
    // The image read back is the image of the open save.
    EXPECT_EQ(ParseImage(*StorageModule::ReadSaveAsBytes()), onDisk);
}

TEST_F(StorageModuleTest, ValuesLastUntilTheNextRunOnlyIfASyncPointCameFirst) {
    Load("Level");
    StorageModule::SetValue("money", 30);
    Restart();  // quits, which syncs
    Load("Level");
    EXPECT_EQ(StorageModule::GetValue("money", 0), 30);

    // Written after the last sync point: only memory has it, so a process that ends
    // without a pause or quit notice loses it.
    StorageModule::SetValue("money", 99);
    // Read while the game is still running, because quitting would sync and write 99. At this
    // point the file still says 30.
    const std::string onDisk = SaveText();
    EXPECT_NE(onDisk.find(R"("money": {"type":"int","value":30})"), std::string::npos) << onDisk;
}

// A save that cannot be read: the game starts with defaults, the old file is kept beside.
TEST_F(StorageModuleTest, ADamagedSaveLetsTheGameStartWithDefaults) {
    // Three kinds of damage: bytes that are no text format at all, an image cut off in the middle,
    // and well-formed text whose bool holds a number. The first needs its explicit length of 10
    // because it begins with a zero byte, where a plain C string would end.
    const std::string damages[] = {
        std::string("\0\x13garbage\xff", 10),
        std::string(R"({"format": 1, "values": {"money": {"type": "int", "val)"),
        std::string(R"({"format": 1, "values": {"MusicEnabled": {"type": "bool", "value": 0}}})"),
    };
    for (const std::string& bytes : damages) {
        // The old game must go before the folder is cleared. Quitting syncs an open save, which
        // would otherwise write a good file over the damaged one.
        host.reset();
        std::filesystem::remove_all(root / "save");
        WriteSave(bytes);
        StartGame();
        log.Clear();
        Load("Level");
        ASSERT_TRUE(StorageModule::IsInitialized());
        // In the third case the file holds 0 for this key, so true shows that nothing was taken
        // over from a partly readable save.
        EXPECT_TRUE(StorageModule::GetValue("MusicEnabled", true));
        EXPECT_EQ(StorageModule::GetValue("money", 0), 0);
        EXPECT_EQ(log.Count(LogLevel::Error, SavePath().string() + " cannot be read"), 1);

        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(root / "save"))
            if (e.path().filename().string().starts_with("LocalSave.es3.corrupt-"))
                aside.push_back(e.path());
        // Each round starts from an emptied folder, so exactly one copy set aside is expected.
        // Only the start of its name is fixed here.
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        // The copy must equal the damaged input byte for byte, including the zero byte, hence the
        // binary read.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    }
}

}  // namespace
}  // namespace sdktest
