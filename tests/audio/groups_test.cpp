// Stream groups: the pool, the questions by name with their counter events, mute, volume
// and the volume fade.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "loop/time.h"
#include "scene/game_object.h"
#include "sdk/storage_module.h"
#include "sound/audio_source.h"

namespace audiotest {
namespace {

using Korvane::Audio::AudioController;
using Korvane::Audio::PlayingSound;
using Korvane::Audio::StreamGroup;
using LumetraSDK::StorageModule;

// Works on the FX group directly: how it pools streams, answers and stops by name, and passes mute
// and volume on to its sources. Sounds are started through the facade, then the group container is
// questioned and its events are watched by subscribers that record what they are told. Source
// volumes are expected as sound volume times group volume times the group's multiplier, 0.8 for
// FX. The fade tests depend on exact stepping, so their frame counts and the fade's interval
// belong together.
class GroupsTest : public AudioTest {
  protected:
    std::shared_ptr<Korvane::Audio::AudioStreamContainer> fx() { return Group(StreamGroup::FX); }
    // Counts the audio source components on the group's host object. The element count alone would
    // not show a reused stream that had been given a second source.
    int SourcesOnHost() {
        std::vector<engine::AudioSource*> sources;
        fx()->src_parent->GetComponents(sources);
        return static_cast<int>(sources.size());
    }
};

TEST_F(GroupsTest, PoolGrowsToTheSoundsPlayingAtOnceAndReusesIdleStreams) {
    AddClip("tick", 0.5f);
    const auto first = AudioController::PlaySound("tick");
    const auto second = AudioController::PlaySound("tick");
    EXPECT_NE(first->stream, second->stream);
    ASSERT_EQ(fx()->elements.size(), 2u);
    // Kept so that the third sound can be compared with it: both streams are idle by then, and the
    // pool takes the first idle one in order.
    const auto pooled = fx()->elements[0];
    // 0.6 s outlasts the 0.5 s clip, so both streams have ended by themselves and nobody had to
    // stop them.
    StepSeconds(0.6f);
    EXPECT_FALSE(pooled->IsPlaying());
    EXPECT_EQ(pooled->GetSource()->Clip(), nullptr) << "an idle stream keeps no clip";

    const auto third = AudioController::PlaySound("tick");
    EXPECT_EQ(third->stream, pooled);
    EXPECT_EQ(fx()->elements.size(), 2u);
    EXPECT_EQ(SourcesOnHost(), 2);
}

TEST_F(GroupsTest, QuestionsByNameIgnoreCaseAndLetSubscribersCount) {
    AddClip("Shoot", 1.0f);
    AudioController::PlaySound("Shoot");
    std::vector<std::string> asked;
    // Subscribers speak for sounds that play outside the group: they get the name as it was asked
    // for and raise the counter by reference. Adding 1 per question here and 10 per stop below
    // keeps their share apart from the group's own in the totals.
    fx()->OnSoundPlayingRequest.Add([&](const std::string& name, int& counter) {
        asked.push_back(name);
        counter += 1;
    });
    std::vector<std::string> stopped;
    fx()->OnStopSound.Add([&](const std::string& name, int& counter) {
        stopped.push_back(name);
        counter += 10;
    });

    // A question by name asks the subscribers even though a stream of the group matches. The
    // question for any sound does not ask them while a stream is busy, so only the first of these
    // two is recorded.
    EXPECT_TRUE(fx()->IsSoundPlaying("sHOOT"));
    EXPECT_TRUE(fx()->IsSoundPlayingAny());
    EXPECT_EQ(asked, Names{"sHOOT"}) << "a busy stream answers without asking the subscribers";
    EXPECT_NE(fx()->GetPlaying("shoot"), nullptr);
    EXPECT_EQ(fx()->GetPlaying(""), nullptr);
    int handles = 0;
    for (const auto& h : fx()->GetAllPlaying()) handles += h->IsPlaying() ? 1 : 0;
    EXPECT_EQ(handles, 1);

    // An empty name matches nothing here and returns early, before the event, so the lists of
    // names stay as they were.
    EXPECT_FALSE(fx()->IsSoundPlaying(""));
    EXPECT_EQ(fx()->StopSound(""), 0);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(stopped.empty()) << "an empty name raises nothing";

    // One stream of the group plus the subscriber's 10 makes 11; repeated with the stream gone, 10
    // remain.
    EXPECT_EQ(fx()->StopSound("SHOOT"), 11);
    EXPECT_EQ(fx()->StopSound("Shoot"), 10) << "nothing of ours left, the subscriber's count";
    EXPECT_TRUE(fx()->IsSoundPlayingAny()) << "the subscriber plays one";
    EXPECT_EQ(asked.back(), "") << "any sound";
    // Release raises the stop event too, with an empty name that stands for every sound, so
    // outside players can stop along with the group.
    fx()->Release();
    EXPECT_EQ(stopped, (Names{"SHOOT", "Shoot", ""}));
}

TEST_F(GroupsTest, GroupMuteSparesStreamsMutedOnTheirOwnAndStopsNothing) {
    AddClip("hum", 2.0f);
    const auto own = AudioController::PlaySound("hum");
    const auto other = AudioController::PlaySound("hum");
    // Muted on the handle before the group is muted. The stream has to remember that this mute is
    // its own, or unmuting the group would make it audible again.
    own->Mute(true);
    std::vector<bool> told;
    fx()->OnGroupMuted.Add([&](bool m) { told.push_back(m); });
    fx()->Mute(true);
    EXPECT_TRUE(other->Mute());
    EXPECT_TRUE(other->IsPlaying());
    // Started while the group is muted: it takes over the group's mute, but not as its own, so it
    // is freed together with the group.
    const auto late = AudioController::PlaySound("hum");
    EXPECT_TRUE(late->Mute()) << "starts muted";
    fx()->Mute(false);
    EXPECT_TRUE(own->Mute());
    EXPECT_FALSE(other->Mute());
    EXPECT_FALSE(late->Mute());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(GroupsTest, VolumeReachesSourcesThroughTheMultiplierAfterTheEvent) {
    AddClip("hum", 2.0f);
    const auto sound = AudioController::PlaySound("hum");
    float seenVolume = -1, seenEffective = -1;
    // The event passes the effective volume, 0.5 * 0.8 = 0.4, while Volume() read inside the
    // callback still gives the old 1. A subscriber must use the argument.
    fx()->OnGroupVolumeChanged.Add([&](float effective) {
        seenEffective = effective;
        seenVolume = fx()->Volume();
    });
    fx()->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(sound->stream->GetSource()->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(seenEffective, 0.4f);
    EXPECT_FLOAT_EQ(seenVolume, 1.0f) << "the group takes its new volume after the event";
    EXPECT_FALSE(StorageModule::HasKey("volumeFX"));

    // A bool as second argument asks for storing; a float in that place would be the duration of a
    // fade. The group keeps and stores the raw 2, and 2 * 0.8 = 1.6 is cut to 1 by the source.
    fx()->SetVolume(2.0f, true);
    EXPECT_FLOAT_EQ(fx()->Volume(), 2.0f) << "not clamped";
    EXPECT_FLOAT_EQ(StorageModule::GetValue<float>("volumeFX", 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(sound->stream->GetSource()->Volume(), 1.0f) << "the source keeps its range";
}

TEST_F(GroupsTest, FadeStepsEveryFifthOfARealSecond) {
    AddClip("hum", 2.0f);
    const auto sound = AudioController::PlaySound("hum", StreamGroup::FX, 1.0f, true);
    std::vector<float> events;
    fx()->OnGroupVolumeChanged.Add([&](float effective) { events.push_back(effective); });
    // Game time runs at a quarter; the fade keeps to real time.
    engine::Time::SetTimeScale(0.25f);
    // Going from 1 to 0 in 1 s with a step every 0.2 s gives five steps of 0.2. The target is
    // stored right away, not the values on the way.
    fx()->SetVolume(0.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(StorageModule::GetValue<float>("volumeFX", 1.0f), 0.0f) << "stored at once";
    EXPECT_FLOAT_EQ(fx()->Volume(), 0.8f) << "the first step is at once";
    // Steps fall at 0, 0.2, 0.4, 0.6 and 0.8 s, and the samples at 0.1, 0.3, 0.5, 0.7 and 0.9 s,
    // halfway between them, so rounding to frames cannot move a sample across a step.
    for (float expected : {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}) {
        SCOPED_TRACE(expected);
        StepSeconds(0.1f);
        EXPECT_NEAR(fx()->Volume(), expected, 1e-6);
        EXPECT_NEAR(sound->stream->GetSource()->Volume(), expected * 0.8f, 1e-6);
        EXPECT_TRUE(fx()->fadeVolumeAction);
        StepSeconds(0.1f);
    }
    StepSeconds(0.1f);
    EXPECT_FALSE(fx()->fadeVolumeAction) << "ends on the run after reaching 0";
    // One event per step; the closing run that finds the target reached raises none.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_NEAR(events.back(), 0.0f, 1e-6);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(GroupsTest, NewFadeReplacesTheRunningOneFromWhereItLeftOff) {
    fx()->SetVolume(0.0f, 1.0f);
    StepSeconds(0.3f);            // at 0.6
    fx()->SetVolume(2.0f, 0.4f);  // toward 1 (clamped), steps of 0.2
    EXPECT_NEAR(fx()->Volume(), 0.8f, 1e-6);
    // Well past the end of both fades, so a first fade that was still alive would have had time to
    // show.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(fx()->Volume(), 1.0f) << "the first fade no longer pulls it down";
    EXPECT_FALSE(fx()->fadeVolumeAction);

    // The direct and the fading form share the target but not the clamp: a fade stops at 1, while
    // a direct set keeps what it is given.
    fx()->SetVolume(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(fx()->Volume(), 0.5f) << "no duration: at once";
    fx()->SetVolume(0.5f, 1.0f);
    EXPECT_FALSE(fx()->fadeVolumeAction) << "a fade to the current value ends at once";
}

TEST_F(GroupsTest, ReleaseStopsPooledAndCustomSourceStreamsAlike) {
    AddClip("hum", 2.0f);
    engine::AudioSource* custom =
        engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    const auto a = AudioController::PlaySound("hum");
    // Starting on a source of the caller adds a stream to the group for this one sound. It sits
    // between two pooled ones, so Release has to drop an element in the middle and still reach "c"
    // behind it.
    const auto b = AudioController::Play(Names{"hum"})->Start(custom);
    const auto c = AudioController::PlaySound("hum");
    ASSERT_EQ(fx()->elements.size(), 3u);
    EXPECT_TRUE(fx()->elements[1]->custom_source);
    engine::AudioSource* given = nullptr;
    EXPECT_TRUE(b->TryGetSource(given));
    EXPECT_EQ(given, custom);
    // Only a stream on a caller's source gives that source out; for a pooled one the answer is
    // false.
    EXPECT_FALSE(a->TryGetSource(given));

    fx()->Release();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_FALSE(custom->IsPlaying());
    // The two pooled streams stay, idle and ready for reuse, so 3 - 1 = 2.
    EXPECT_EQ(fx()->elements.size(), 2u) << "the custom-source stream left the group";
}

}  // namespace
}  // namespace audiotest
