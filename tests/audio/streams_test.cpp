// Audio streams: single clips to their end, loops, start times, fades, pauses and stops,
// sequences with pauses, and the callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "audio/audio_fixture.h"
#include "audio/audio_sequence_stream.h"
#include "loop/time.h"
#include "sound/audio_source.h"

namespace audiotest {
namespace {

using engine::LogLevel;
using Korvane::Audio::AudioController;
using Korvane::Audio::StreamGroup;

// Adds nothing to the shared audio fixture; it only gives these tests a suite name of their own.
class StreamsTest : public AudioTest {};

// Follows one stream from start to reuse. The completion callback must run before the stop
// callback, and the stream becomes free only after both.
TEST_F(StreamsTest, SingleClipCompletesAtItsEndThenStopsAndFreesTheStream) {
    AddClip("two", 2.0f);
    AddClip("next", 5.0f);
    Names order;
    std::shared_ptr<Korvane::Audio::AudioStream> chained;
    auto request = AudioController::Play(Names{"two"});
    request->OnComplete([&] {
        order.push_back("complete");
        // Still busy while completing: a sound started here gets another stream.
        chained = AudioController::PlaySound("next")->stream;
    });
    request->OnStop([&] { order.push_back("stop"); });
    const auto sound = request->Start();
    // Keep the stream itself, since the handle lets go of it once the sound ends.
    const auto stream = sound->stream;
    ASSERT_NE(stream, nullptr);

    Step(120);  // the clip ends in this frame's mixing, after the routines have run
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(order.empty());
    // The routines see the ended clip one frame after the mixer finished it, so both callbacks
    // arrive in this single step.
    Step();
    EXPECT_EQ(order, (Names{"complete", "stop"}));
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->GetClip(), nullptr);
    // The stream was still taken while its completion callback ran, so the sound started there had
    // to get a different one.
    EXPECT_NE(chained, stream);
    EXPECT_FALSE(sound->IsPlaying()) << "the handle detached";
    // The five-second sound still holds the chained stream, so the new request gets the one that
    // was just freed.
    EXPECT_EQ(AudioController::PlaySound("two")->stream, stream) << "reused";
}

// Passes end at 1, 2 and 3 s. Looping is switched off at 2.5 s, in the third pass, so nothing has
// completed at 2.9 s and the single completion has come by 3.1 s. The ends of the earlier passes
// do not count as completions.
TEST_F(StreamsTest, LoopingClipCompletesOnlyAfterLoopIsSwitchedOff) {
    AddClip("beat", 1.0f);
    int completed = 0;
    const auto sound = AudioController::PlaySound("beat", StreamGroup::FX, 1.0f, true);
    sound->OnComplete([&] { ++completed; });
    StepSeconds(2.5f);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Loop(false);
    EXPECT_FALSE(sound->Loop());
    StepSeconds(0.4f);
    EXPECT_EQ(completed, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(completed, 1) << "at the end of the pass it was in";
}

TEST_F(StreamsTest, StartTimeWrapsAroundTheClip) {
    AddClip("two", 2.0f);
    // 5.5 s into a 2 s clip leaves 1.5 s after two whole lengths are taken off. A negative start
    // does not wrap backwards; it becomes 0.
    for (const auto& [start, expected] : {std::pair{5.5f, 1.5f}, {0.0f, 0.0f}, {-1.0f, 0.0f}}) {
        SCOPED_TRACE(start);
        const auto sound = AudioController::Play(Names{"two"})->StartTime(start).Start();
        EXPECT_NEAR(sound->Time(), expected, 1e-3);
        sound->Stop();
    }
}

// The one-second fade is squeezed into the half-second clip. At 0.25 s the volume is therefore
// already 0.4, where an unshortened fade would have reached only 0.2.
TEST_F(StreamsTest, FadeInEndsWhenAShortClipEnds) {
    AddClip("half", 0.5f);
    const auto sound = AudioController::Play(Names{"half"})->Start(1.0f);
    engine::AudioSource* source = sound->stream->GetSource();
    EXPECT_LT(source->Volume(), 0.05f);
    StepSeconds(0.25f);
    EXPECT_NEAR(source->Volume(), 0.4f, 0.03f) << "half way to FX's 0.8";
    // 0.48 s of 0.5 s gives about 0.77, within the tolerance of the full 0.8, and the clip is
    // still playing.
    StepSeconds(0.23f);
    EXPECT_NEAR(source->Volume(), 0.8f, 0.03f);
}

// A faded stop keeps the sound playing until the fade is over, and the stop callback waits for
// that moment as well.
TEST_F(StreamsTest, StopWithAFadeSilencesFirstAndEndsARunningFadeIn) {
    AddClip("two", 2.0f);
    int stops = 0;
    const auto sound = AudioController::PlaySound("two");
    sound->OnStop([&] { ++stops; });
    engine::AudioSource* source = sound->stream->GetSource();
    sound->Stop(0.3f);
    StepSeconds(0.15f);
    // Half of the 0.3 s fade has passed, so half of the group's 0.8 is left.
    EXPECT_NEAR(source->Volume(), 0.4f, 0.03f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(stops, 0);
    StepSeconds(0.2f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(stops, 1);

    // Second case: the stop arrives 0.2 s into a one-second fade-in. If both fades kept running,
    // the volume could climb again between frames.
    const auto rising = AudioController::Play(Names{"two"})->Start(1.0f);
    StepSeconds(0.2f);
    float last = rising->stream->GetSource()->Volume();
    rising->Stop(0.3f);
    // 30 frames are 0.5 s, more than the 0.3 s fade needs. The limit also ends the loop if the
    // sound never stops.
    for (int frame = 0; frame < 30 && rising->IsPlaying(); ++frame) {
        Step();
        // The handle loses its stream in the frame the sound ends, so a missing stream is read as
        // silence.
        const float now = rising->stream ? rising->stream->GetSource()->Volume() : 0.0f;
        EXPECT_LE(now, last) << "only the fade-out acts";
        last = now;
    }
    EXPECT_FALSE(rising->IsPlaying());
}

// With a pitch of -1 the time left is below zero. That must neither cut the fade short nor make
// the stop look like a clip that has reached its end.
TEST_F(StreamsTest, FadeOutOfASoundPlayedBackwardsStillEnds) {
    AddClip("two", 2.0f);
    int stops = 0, completions = 0;
    const auto sound = AudioController::Play(Names{"two"})
                           ->Pitch(-1.0f)
                           .OnStop([&] { ++stops; })
                           .OnComplete([&] { ++completions; })
                           .Start();
    StepSeconds(0.5f);
    ASSERT_LT(sound->stream->timeLeft(), 0.0f)
        << "the time left of a backwards sound reads negative";
    sound->Stop(0.3f);
    StepSeconds(0.15f);
    EXPECT_NEAR(sound->stream->GetSource()->Volume(), 0.4f, 0.05f) << "half way down";
    StepSeconds(0.2f);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(completions, 0) << "stopped by the fade, not played out";
}

TEST_F(StreamsTest, PauseHoldsTheSoundAndIsRefusedOnAnIdleStream) {
    AddClip("two", 2.0f);
    int completed = 0;
    const auto sound = AudioController::PlaySound("two");
    sound->OnComplete([&] { ++completed; });
    const auto stream = sound->stream;
    StepSeconds(0.5f);
    sound->Pause(true);
    // Pausing a second time changes nothing and logs no error, as the error count below shows.
    sound->Pause(true);
    EXPECT_TRUE(sound->IsPaused());
    StepSeconds(3.0f);
    EXPECT_EQ(completed, 0) << "a paused clip keeps its position, so it has not ended";
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioStream"), 0);
    sound->Pause(false);
    // 0.5 s had played before the pause, so 1.5 s remain and 1.6 s are enough to finish. The three
    // paused seconds count for nothing.
    StepSeconds(1.6f);
    EXPECT_EQ(completed, 1);

    // The sound has ended by now, so this reaches an idle stream through the pointer kept above.
    // The call is refused with exactly one error.
    stream->Pause(true);
    EXPECT_EQ(
        CountExact(LogLevel::Error, "AudioStream: Pause is called on non-playing AudioStream"), 1);
}

// Paused in the frame it starts, before the mixer has played a sample of it.
TEST_F(StreamsTest, ASoundPausedAsItStartsWaitsForItsResume) {
    AddClip("five", 5.0f);
    Names calls;
    const auto sound = AudioController::PlaySound("five");
    sound->OnComplete([&] { calls.push_back("complete"); });
    sound->OnStop([&] { calls.push_back("stop"); });
    sound->Pause(true);
    StepSeconds(1.0f);
    // No sample has been played yet, and that must not be mistaken for a clip that has already
    // ended.
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(calls.empty());
    sound->Pause(false);
    // The paused second is not counted: 4.9 s after the resume the five-second clip is still
    // running, and at 5.1 s it is over.
    StepSeconds(4.9f);
    EXPECT_TRUE(calls.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(calls, (Names{"complete", "stop"}));
}

TEST_F(StreamsTest, SequenceWaitsOutEveryPauseIncludingTheTrailingOne) {
    const Clips clips{AddClip("a", 1.0f), AddClip("b", 1.0f)};
    int completed = 0;
    // Two clips take three pauses: one before each clip and one after the last. That gives silence
    // to 0.5 s, a to 1.5, silence to 2.5, b to 3.5 and silence to 5.5. The checks fall at 0.25, 1,
    // 2, 3 and 4.5 s.
    const auto sound = AudioController::Play(clips)
                           ->Intervals({0.5f, 1.0f, 2.0f})
                           .OnComplete([&] { ++completed; })
                           .Start();
    ASSERT_TRUE(sound->IsSequence());
    engine::AudioSource* source = sound->stream->GetSource();
    // Checked half way through each stretch: pause, a, pause, b, trailing pause.
    StepSeconds(0.25f);
    EXPECT_FALSE(source->IsPlaying());
    StepSeconds(0.75f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Clip()->Name(), "a");
    StepSeconds(1.0f);
    EXPECT_FALSE(source->IsPlaying());
    StepSeconds(1.0f);
    EXPECT_EQ(source->Clip()->Name(), "b");
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(1.5f);
    EXPECT_FALSE(source->IsPlaying());
    // The source is silent in the trailing pause, but the sequence still counts as playing and has
    // not completed.
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(completed, 0);
    StepSeconds(1.0f);  // 5.5 s and a few frame boundaries
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(StreamsTest, SequenceSkipsMissingClips) {
    const Clips clips{AddClip("a", 0.5f), nullptr, AddClip("b", 0.5f)};
    const auto sound = AudioController::PlaySound(clips);
    ASSERT_TRUE(sound->IsSequence());
    engine::AudioSource* source = sound->stream->GetSource();
    // The null entry takes up no time: a ends at 0.5 s, so b is half way through at 0.75 s and the
    // whole sequence is over before 1.25 s.
    StepSeconds(0.75f);
    EXPECT_EQ(source->Clip()->Name(), "b");
    StepSeconds(0.5f);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(StreamsTest, LoopingSequenceRepeatsItsPausesUntilLoopIsSwitchedOff) {
    const Clips clips{AddClip("a", 0.5f)};
    int completed = 0;
    const auto sound = AudioController::Play(clips)
                           ->Intervals({0.5f})
                           .Loop(true)
                           .OnComplete([&] { ++completed; })
                           .Start();
    engine::AudioSource* source = sound->stream->GetSource();
    // A pass lasts one second, 0.5 s of pause and 0.5 s of clip. The fourth pass begins at 3 s,
    // and its pause is under way at 3.25 s.
    StepSeconds(3.0f);  // three passes of pause and clip
    EXPECT_TRUE(sound->IsPlaying());
    StepSeconds(0.25f);
    EXPECT_FALSE(source->IsPlaying()) << "the pause again";
    // Switching the loop off in the middle of a pause does not drop the clip that follows it. The
    // pass is played out, and only then comes the one completion.
    sound->Loop(false);
    EXPECT_FALSE(sound->stream->loop());
    StepSeconds(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.4f);
    EXPECT_EQ(completed, 1);
}

TEST_F(StreamsTest, SequencePausesFollowGameTimeUnlessTheSoundIgnoresThePause) {
    const Clips clips{AddClip("a", 0.5f)};
    // At half speed a one-second pause in game time lasts two real seconds, while the sound that
    // ignores the pause waits one.
    engine::Time::SetTimeScale(0.5f);
    const auto game = AudioController::Play(clips)->Intervals({1.0f}).Start();
    const auto real = AudioController::Play(clips)->Intervals({1.0f}).IgnorePause(true).Start();
    StepSeconds(1.2f);  // real seconds: 0.6 of game time
    EXPECT_FALSE(game->stream->GetSource()->IsPlaying());
    // Its pause ended at 1 s and its clip runs until 1.5 s, so at 1.2 s it is heard.
    EXPECT_TRUE(real->stream->GetSource()->IsPlaying());
    StepSeconds(1.0f);
    // 2.2 real seconds are 1.1 s of game time, so this clip has now begun as well.
    EXPECT_TRUE(game->stream->GetSource()->IsPlaying());
    // The scale is set through a static call, so it is put back to normal speed here.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(StreamsTest, StreamNamesCountLetterCaseWhereGroupsDoNot) {
    AddClip("shoot", 1.0f);
    const auto sound = AudioController::PlaySound("shoot");
    EXPECT_TRUE(sound->stream->IsPlaying(std::string_view("shoot")));
    EXPECT_FALSE(sound->stream->IsPlaying(std::string_view("Shoot")));
    // The controller finds the sound under a name in another letter case, which the stream itself
    // has just refused.
    EXPECT_TRUE(AudioController::IsSoundPlaying("Shoot"));
    int counter = 0;
    sound->stream->IsPlaying(std::string(), counter);
    sound->stream->IsPlaying("SHOOT", counter);
    EXPECT_EQ(counter, 1);
}

// An exception from a callback is caught and logged. It skips the callbacks registered after it
// for the same event, but the stop callbacks still run and the stream is still freed.
TEST_F(StreamsTest, FailingCallbacksAreLoggedAndTheStreamStillStops) {
    AddClip("blip", 0.2f);
    bool laterRan = false;
    const auto sound = AudioController::Play(Names{"blip"})
                           ->OnComplete([] { throw std::runtime_error("boom"); })
                           .OnComplete([&] { laterRan = true; })
                           .OnStop([] { throw std::logic_error("bang"); })
                           .Start();
    const auto stream = sound->stream;
    StepSeconds(0.3f);
    EXPECT_EQ(log.Count(LogLevel::Exception, "Audio On Complete std::runtime_error - boom"), 1);
    EXPECT_EQ(log.Count(LogLevel::Exception, "Audio On Stop std::logic_error - bang"), 1);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FALSE(sound->IsPlaying()) << "the handle detaches after a failing stop callback";
}

}  // namespace
}  // namespace audiotest
