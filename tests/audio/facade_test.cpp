// The static facade: the group table, the sound queue, music, voices and the operations
// over every group.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/localization/localization_manager.h"
#include "sdk/storage_module.h"
#include "sound/audio_listener.h"

namespace audiotest {
namespace {

using engine::LogLevel;
using Korvane::Audio::AudioController;
using Korvane::Audio::AudioControllerBase;
using Korvane::Audio::StreamGroup;
using LumetraSDK::StorageModule;

// Plays sounds, queues, music and voices through the static facade on a headless game and reads
// the outcome back from handles, group containers, stored settings and the log. A request goes
// from a clip name through the registry to a group, which opens or reuses a stream. The group
// table is built by the first request that needs a group, so a test that depends on stored values
// writes them before it touches one. Clips play on as a test steps frames, which puts their
// starts, pauses and ends at known moments. Log texts are part of what is checked, so rewording a
// message breaks tests here.
class FacadeTest : public AudioTest {};

TEST_F(FacadeTest, FirstUseCreatesTheThreeGroupsOnHostsThatSurviveASceneLoad) {
    // Initialize builds the registry only; the first request builds the table.
    EXPECT_EQ(host->GetWorld().Find("[FX] AudioSources"), nullptr);
    // Set before anything has asked for a group, so the PlaySound below is the call that builds
    // the table and thereby lifts this pause.
    engine::AudioListener::SetPause(true);
    AudioController::PlaySound(AddClip("blip", 0.5f));
    EXPECT_FALSE(AudioController::IsPaused()) << "the table's creation lifts the listener pause";

    // Rows stand in the order of the group indexes, because the loop hands i straight to GetGroup:
    // 0 is FX, 1 is VOICE, 2 is MUSIC.
    struct Expected {
        const char* name;
        bool musicLike, solo;
        float multiplier;
    } const table[] = {
        {"FX", false, false, 0.8f}, {"VOICE", false, false, 1.0f}, {"MUSIC", true, true, 0.3f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(table[i].name);
        const auto group = AudioControllerBase::GetGroup(i);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->stream_type_name, table[i].name);
        EXPECT_EQ(group->IsMusicLike(), table[i].musicLike);
        EXPECT_EQ(group->Solo(), table[i].solo);
        EXPECT_FLOAT_EQ(group->group_settings.volume_multiplier, table[i].multiplier);
        EXPECT_FLOAT_EQ(group->Volume(), 1.0f);
        EXPECT_FALSE(group->IsMuted());
        // Each group keeps its audio sources on one host object named after the group. That object
        // has to be persistent, or a scene load would take the sources and whatever they play with
        // it.
        ASSERT_NE(group->src_parent.Get(), nullptr);
        EXPECT_EQ(group->src_parent->Name(), std::string("[") + table[i].name + "] AudioSources");
        EXPECT_TRUE(group->src_parent->IsPersistent());
    }
    // Streams are made on demand: the one blip above opened one in FX, while VOICE has its host
    // object but no stream yet.
    EXPECT_EQ(Group(StreamGroup::FX)->elements.size(), 1u);
    EXPECT_TRUE(Group(StreamGroup::VOICE)->elements.empty());

    // One past the last index. The lookup catches its own out-of-range error, logs it and gives
    // null, and the count of 1 also shows that the valid lookups before it logged no such error.
    EXPECT_EQ(AudioControllerBase::GetGroup(3), nullptr);
    EXPECT_EQ(
        log.Count(LogLevel::Exception, "Audio Groups are not initialized! std::out_of_range - "),
        1);

    // The level music goes on through the reload and the next level's request finds it.
    AddClip("theme", 3.0f);
    // The theme lasts 3 s and is 1 s in when the scene reloads, so it is still running afterwards
    // and its time tells a continued track from a restarted one.
    const auto music = AudioController::PlayMusic("theme");
    StepSeconds(1.0f);
    Reload();
    ASSERT_TRUE(music->IsPlaying());
    const auto again = AudioController::PlayMusic("theme");
    // The second request attaches to the running stream instead of opening another, hence the same
    // stream pointer and a music group that still holds one element.
    EXPECT_EQ(again->stream, music->stream);
    EXPECT_GT(again->Time(), 1.0f) << "not restarted";
    EXPECT_EQ(Group(StreamGroup::MUSIC)->elements.size(), 1u);
}

TEST_F(FacadeTest, GroupsStartFromTheirStoredVolumesAndMutes) {
    // These have to be stored before the first group request, since the groups take their values
    // when the table is built. The keys are "volume" or "muted" followed by the group's name.
    StorageModule::SetValue<float>("volumeFX", 0.5f);
    StorageModule::SetValue<std::int32_t>("mutedVOICE", 1);
    StorageModule::SetValue<std::int32_t>("mutedMUSIC", 2);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::FX), 0.5f);
    EXPECT_TRUE(Group(StreamGroup::VOICE)->IsMuted());
    EXPECT_FALSE(Group(StreamGroup::MUSIC)->IsMuted()) << "only 1 counts as muted";
    EXPECT_FALSE(Group(StreamGroup::FX)->IsMuted());
}

TEST_F(FacadeTest, SoundQueueCollectsTheClipsWithThePauseBeforeEach) {
    AddClip("a", 0.5f);
    AddClip("b", 0.5f);
    // In a list of several entries, "||" and a number is a pause that adds up until the next clip
    // takes it. In the first row "a" gets 0, "b" gets 0.5, and 1 + 0.25 = 1.25 is left over and
    // stays as a last interval, so there may be one more interval than clips. Unreadable pauses
    // count as 0, and a leftover of 0 adds no interval. An unknown name is logged and dropped
    // while the rest still queue. A list with a single entry is looked up as a clip name, even if
    // it looks like a pause.
    struct Case {
        Names entries;
        Names clips;
        std::vector<float> intervals;
        const char* error;  // exact error, or null
    } const cases[] = {
        {{"a", "||0.5", "b", "||1", "||0.25"}, {"a", "b"}, {0, 0.5f, 1.25f}, nullptr},
        {{"||1", "a"}, {"a"}, {1}, nullptr},
        {{"||x", "a", "||", "b"}, {"a", "b"}, {0, 0}, nullptr},
        // Only plain decimal text counts: no hexadecimal, no infinities, no NaN.
        {{"||0x10", "a", "||inf", "b", "||nan", "||1e3"}, {"a", "b"}, {0, 0}, nullptr},
        {{"|| -0.5 ", "a", "||+2.", "b", "||.25"}, {"a", "b"}, {-0.5f, 2, 0.25f}, nullptr},
        {{"a", "nope", "b"}, {"a", "b"}, {0, 0}, "LocalizationManager: Sound [nope] not found!"},
        {{"||1", "||2"},
         {},
         {},
         "AudioController: No sound was found for a queue! Sound Names: ||1, ||2"},
        {{"||1"}, {}, {}, "LocalizationManager: Sound [||1] not found!"},
        {{}, {}, {}, "AudioController: ArgumentNull - Audio clip names can not be empty!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.empty() ? "(empty)" : c.entries.front() + "...");
        log.Clear();
        const auto handler = AudioController::Play(c.entries);
        Names got;
        for (const auto& clip : handler->audio_clips) got.push_back(clip->Name());
        EXPECT_EQ(got, c.clips);
        // Exact comparison works here because the pauses and their sums, such as 1 + 0.25, have
        // exact float values.
        EXPECT_EQ(handler->intervals, c.intervals);
        // Counts errors of any text, so a row without an expected error must log none and a
        // failing row must log just its own.
        EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(CountExact(LogLevel::Error, c.error), 1);
        }
    }
    log.Clear();
    // A list of clips is checked apart from a list of names and has its own message. Both give a
    // request with no clips rather than null.
    EXPECT_TRUE(AudioController::Play(Clips{})->audio_clips.empty());
    EXPECT_EQ(
        CountExact(LogLevel::Error, "AudioController: ArgumentNull - AudioClips can not be empty!"),
        1);
}

TEST_F(FacadeTest, MusicKeepsTheTrackThatPlaysAndSoloReplacesAnyOther) {
    AddClip("one", 2.0f);
    AddClip("two", 2.0f);
    // A negative volume is taken as 1. The handle reports that 1, while the source gets it scaled
    // by the group: 1 * 1 * 0.3 = 0.3.
    const auto one = AudioController::PlayMusic("one", -1.0f);
    EXPECT_FLOAT_EQ(one->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(one->stream->GetSource()->Volume(), 0.3f) << "music's multiplier";
    EXPECT_TRUE(one->Loop());
    StepSeconds(0.5f);
    // Asks for the running track again with another volume; the call hands back the same stream
    // and drops the 0.2.
    const auto same = AudioController::PlayMusic("one", 0.2f);
    EXPECT_EQ(same->stream, one->stream);
    EXPECT_FLOAT_EQ(same->Volume(), 1.0f) << "the running track keeps its settings";

    // A different name is no match for the running track, so a new sound starts and the solo group
    // stops "one" first.
    const auto two = AudioController::PlayMusic("two");
    EXPECT_FALSE(one->IsPlaying());
    EXPECT_TRUE(two->IsPlaying());
    // Duplicates allowed: the solo group still stops the same track before playing it anew.
    const auto anew = AudioController::PlaySound("two", StreamGroup::MUSIC);
    EXPECT_FALSE(two->IsPlaying());
    EXPECT_TRUE(anew->IsPlaying());
    EXPECT_TRUE(AudioController::GetGroupSoloMode(StreamGroup::MUSIC));
    // A missing track still gives a handle that can be asked, so callers need no null check.
    EXPECT_EQ(AudioController::PlayMusic("missing")->IsPlaying(), false);
}

TEST_F(FacadeTest, VoicesOverlapAndNamesAreStoppedAcrossGroupsInAnyCase) {
    AddClip("line", 1.0f);
    // Voices allow duplicates, so the same name played twice runs on two streams at once.
    const auto first = AudioController::PlayVoice("line");
    const auto second = AudioController::PlayVoice("line");
    EXPECT_NE(first->stream, second->stream);
    AudioController::PlaySound("line", StreamGroup::FX);
    AudioController::PlaySound("line", StreamGroup::FX);
    EXPECT_TRUE(AudioController::IsSoundPlaying("LINE"));
    EXPECT_TRUE(AudioController::IsSoundPlaying("line", StreamGroup::VOICE));
    EXPECT_FALSE(AudioController::IsSoundPlaying("line", StreamGroup::MUSIC));
    // Two streams in VOICE and two in FX carry the name, which makes 4. Without a group argument
    // the search covers the whole table and adds up what each group stopped.
    EXPECT_EQ(AudioController::StopSound("Line"), 4);
    EXPECT_FALSE(AudioController::IsSoundPlaying("line"));
    // The call before has already stopped the FX streams, so there is nothing left to count.
    EXPECT_EQ(AudioController::StopSound("line", StreamGroup::FX), 0);
}

TEST_F(FacadeTest, VolumeAndMuteOperationsReachTheirGroups) {
    // Sounds here means FX and VOICE together; music has its own setter and stays at 1.
    AudioController::SetSoundsVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::FX), 0.5f);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::VOICE), 0.5f);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::MUSIC), 1.0f);
    // The second argument asks for the value to be stored. The call above did without it, which is
    // why no FX key exists.
    AudioController::SetMusicVolume(0.25f, true);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::MUSIC), 0.25f);
    EXPECT_FLOAT_EQ(StorageModule::GetValue<float>("volumeMUSIC", 1.0f), 0.25f);
    EXPECT_FALSE(StorageModule::HasKey("volumeFX")) << "saved only when asked";
    AudioController::SetStreamsVolume(StreamGroup::VOICE, 0.75f);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::VOICE), 0.75f);

    // Turning sounds off mutes all three groups, music included, and with the second argument
    // stores 1 for each of them.
    AudioController::EnableSounds(false, true);
    for (const char* key : {"mutedFX", "mutedVOICE", "mutedMUSIC"})
        EXPECT_EQ(StorageModule::GetValue<std::int32_t>(key, 0), 1) << key;
    EXPECT_FALSE(AudioController::IsEnabledSounds());
    AudioController::MuteStreams(StreamGroup::VOICE, false);
    // One unmuted group is enough for sounds to count as enabled, although FX and MUSIC are still
    // muted.
    EXPECT_TRUE(AudioController::IsEnabledSounds());
    EXPECT_EQ(StorageModule::GetValue<std::int32_t>("mutedVOICE", 0), 1) << "not saved";

    // This one sets the listener's volume, which lies over the whole output, and is separate from
    // the volumes of the groups.
    AudioController::SetVolume(0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.4f);
    AudioController::Pause(true);
    EXPECT_TRUE(AudioController::IsPaused());
}

TEST_F(FacadeTest, ReleaseCanSpareTheMusic) {
    AddClip("fx", 1.0f);
    AddClip("song", 1.0f);
    const auto fx = AudioController::PlaySound("fx");
    const auto song = AudioController::PlayMusic("song");
    // With true, the music group is passed over while the others stop. A scene transition spares
    // the music as well, and only the plain Release further down ends it.
    AudioController::Release(true);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(song->IsPlaying());
    AudioController::OnSceneTransitionStart();
    EXPECT_TRUE(song->IsPlaying());
    // The gate opens whenever it is asked, so nothing is ever refused.
    EXPECT_TRUE(AudioController::IsValidPlay());
    AudioController::Release();
    EXPECT_FALSE(song->IsPlaying());
}

TEST_F(FacadeTest, AGroupThatCannotServeASoundGivesEmptyHandlesWithoutFailing) {
    // The table has indexes 0 to 2, so 5 names no group. Each of the three calls below makes its
    // own failed lookup and logs it once, which gives the count of 3, and falls back to 0 or to
    // doing nothing.
    const auto unknown = static_cast<StreamGroup>(5);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(unknown), 0.0f);
    AudioController::MuteStreams(unknown, true);
    EXPECT_EQ(AudioController::StopSound("x", unknown), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception, "Audio Groups are not initialized!"), 3);

    // The host object of a group destroyed by someone: nothing plays, nothing breaks.
    AddClip("blip", 0.5f);
    // Removes the object that carries the sources while the group itself stays in the table.
    // PlaySound must notice this, log it and still return a handle that can be asked.
    engine::Destroy(Group(StreamGroup::FX)->src_parent.Get());
    Step();
    const auto sound = AudioController::PlaySound("blip");
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(CountExact(LogLevel::Error,
                         "AudioController: the host object of group FX is gone; nothing plays"),
              1);
}

TEST_F(FacadeTest, NameListWithAnIntervalWaitsBeforeEveryClip) {
    AddClip("a", 0.5f);
    AddClip("b", 0.5f);
    const auto sound = AudioController::PlaySound(Names{"a", "b"}, StreamGroup::FX, 0.5f);
    // The whole sequence runs on one source, so the pointer taken at the start is good for every
    // check below.
    engine::AudioSource* source = sound->stream->GetSource();
    // The timeline is pause to 0.5 s, "a" to 1.0, pause to 1.5, "b" to 2.0. The checks fall at
    // 0.25, 0.75, 1.25, 1.75 and 2.25 s, in the middle of each phase, so a frame of drift between
    // clips does not upset them.
    StepSeconds(0.25f);
    EXPECT_FALSE(source->IsPlaying()) << "pause before the first clip";
    StepSeconds(0.5f);
    EXPECT_EQ(source->Clip()->Name(), "a");
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.5f);
    EXPECT_FALSE(source->IsPlaying()) << "pause before the second";
    StepSeconds(0.5f);
    EXPECT_EQ(source->Clip()->Name(), "b");
    StepSeconds(0.5f);
    EXPECT_FALSE(sound->IsPlaying());
}

}  // namespace
}  // namespace audiotest
