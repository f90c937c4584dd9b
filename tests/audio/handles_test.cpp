// Play requests and the handles of playing sounds.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/audio_handler_extensions.h"
#include "core/coroutine_handler.h"
#include "loop/time.h"

namespace audiotest {
namespace {

using engine::LogLevel;
using Korvane::Audio::AudioController;
using Korvane::Audio::AudioHandler;
using Korvane::Audio::PlayingSound;
using Korvane::Audio::StreamGroup;
namespace Ext = Korvane::Audio::AudioHandlerExtensions;

// Follows a play request from its setters through Start to the handle of the playing sound. The
// request collects clips, pauses and callbacks; Start passes them to a group's stream and returns
// a handle, and several handles may share one stream. Once the stream stops, its handles detach
// for good and answer with neutral values. Many checks clear the log first, because building a
// request may already log something.
class HandlesTest : public AudioTest {
  protected:
    // Logged when a callback is added to a handle whose stream has ended; compared as a whole
    // text.
    static constexpr const char* kCompleted =
        "AudioController: Can not access the stream because it is already completed!";
};

TEST_F(HandlesTest, RequestThatCannotPlayCallsItsCallbacksAndGivesAnEmptyHandle) {
    Names order;
    // The unknown name is logged here, while the request is built, and leaves it without clips.
    // That is why the log is cleared before Start, which has to stay silent.
    const auto request = AudioController::Play(Names{"nothing"});
    request->OnComplete([&] { order.push_back("complete"); }).OnStop([&] {
        order.push_back("stop");
    });
    log.Clear();
    const auto sound = request->Start();
    // Both callbacks run inside Start, completion before stop, so code that waits for the end of a
    // sound goes on even if there was nothing to play.
    EXPECT_EQ(order, (Names{"complete", "stop"}));
    EXPECT_FALSE(sound->IsPlaying());
    // The neutral answers of a handle without a stream: volume and pitch 1, time left 0.
    EXPECT_FLOAT_EQ(sound->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(sound->TimeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(sound->Pitch(), 1.0f);
    EXPECT_EQ(sound->stream, nullptr);
    EXPECT_TRUE(log.Entries().empty()) << "an empty handle never warns";
    EXPECT_EQ(request->GetFirstClipName(), "NULL");

    // A group index outside the table: reported by the lookup, no callbacks.
    AddClip("blip", 0.5f);
    // The clip exists this time and the group does not. Start fails at the group lookup, before it
    // gets to the callbacks, so the list stays empty.
    order.clear();
    const auto lost = AudioController::Play(Names{"blip"})
                          ->Group(7)
                          .OnStop([&] { order.push_back("stop"); })
                          .Start();
    EXPECT_FALSE(lost->IsPlaying());
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(log.Count(LogLevel::Exception, "Audio Groups are not initialized!"), 1);
}

TEST_F(HandlesTest, ForbiddenDuplicateAttachesToTheRunningSound) {
    AddClip("chime", 1.0f);
    const auto first = AudioController::Play(Names{"chime"})->AllowDuplicate(false).Start();
    bool secondCompleted = false;
    // The name matches in any case, so no second stream starts. The request's volume of 0.2 is
    // dropped, but its callback is hung on the running stream and fires when the first sound ends.
    const auto second = AudioController::Play(Names{"CHIME"})
                            ->AllowDuplicate(false)
                            .Volume(0.2f)
                            .OnComplete([&] { secondCompleted = true; })
                            .Start();
    EXPECT_EQ(second->stream, first->stream);
    EXPECT_FLOAT_EQ(first->Volume(), 1.0f);
    StepSeconds(1.1f);
    EXPECT_TRUE(secondCompleted);
}

TEST_F(HandlesTest, SettersForwardAfterTheStartOrRefuseWithAWarning) {
    AddClip("hum", 2.0f);
    auto request = AudioController::Play(Names{"hum"});
    // The extension functions return the request they were given, so they can be nested or chained
    // like the member setters.
    Ext::SetPitch(Ext::SetGroup(*request, StreamGroup::VOICE), 1.0f);
    const auto sound = request->Start();
    ASSERT_TRUE(request->isSoundStarted());
    // The group and the start time cannot change under a running stream, so each call is refused
    // with its own warning and the group id stays 1, which is VOICE.
    request->Group(2).StartTime(1.0f);
    EXPECT_EQ(CountExact(LogLevel::Warning, "AudioController: Can't be changed Group after start"),
              1);
    EXPECT_EQ(
        CountExact(LogLevel::Warning, "AudioController: Can't be changed StartTime after start"),
        1);
    EXPECT_EQ(request->stream_group_id, 1);
    EXPECT_TRUE(AudioController::IsSoundPlaying("hum", StreamGroup::VOICE));

    // Pitch, volume and loop go to the running stream instead. The request's own fields keep what
    // they held before the start, so the current values have to be read from the handle.
    request->Pitch(2.0f).Volume(-3.0f).Loop(true);
    EXPECT_FLOAT_EQ(sound->Pitch(), 2.0f);
    EXPECT_FLOAT_EQ(request->Pitch(), 1.0f) << "the request keeps its value from before the start";
    EXPECT_FLOAT_EQ(sound->Volume(), 1.0f) << "negative becomes 1";
    EXPECT_TRUE(sound->Loop());
    EXPECT_FALSE(request->Loop());
    EXPECT_FLOAT_EQ(sound->Length(), 1.0f) << "2 s at pitch 2";

    // The request counts as started only while its stream plays, so the stop opens its setters
    // again.
    sound->Stop();
    EXPECT_FALSE(request->isSoundStarted());
    request->Group(0);
    EXPECT_EQ(request->stream_group_id, 0) << "settable again once the sound ended";
}

TEST_F(HandlesTest, PhrasesFollowTheVoiceGroupsMuteAndTellTheAnimation) {
    AddClip("hello", 0.5f);
    std::vector<bool> talking;
    auto animate = [&](bool on) { talking.push_back(on); };
    AudioController::MuteStreams(StreamGroup::VOICE, true);
    // A muted voice group gives null here, not an empty handle, and the animation hears nothing.
    // Callers must check the result before using it.
    EXPECT_EQ(AudioController::Play(Names{"hello"})->StartPhrase(animate), nullptr);
    EXPECT_TRUE(talking.empty());

    AudioController::MuteStreams(StreamGroup::VOICE, false);
    const auto line = AudioController::Play(Names{"hello"})->StartPhrase(animate);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(AudioController::IsSoundPlaying("hello", StreamGroup::VOICE));
    EXPECT_EQ(talking, (std::vector<bool>{true}));
    StepSeconds(0.6f);
    EXPECT_EQ(talking, (std::vector<bool>{true, false}));

    talking.clear();
    // False is tied to the line completing, not to its being stopped, so whoever stops a line
    // early has to end the animation as well.
    AudioController::Play(Names{"hello"})->StartPhrase(animate)->Stop();
    EXPECT_EQ(talking, (std::vector<bool>{true})) << "a line stopped early never says false";
    talking.clear();
    // Without a clip the request completes inside Start, so true and false both arrive before any
    // frame is run.
    AudioController::Play(Names{"absent"})->StartPhrase(animate);
    EXPECT_EQ(talking, (std::vector<bool>{true, false}));
}

TEST_F(HandlesTest, HandlesDetachWhenTheirStreamStops) {
    AddClip("hum", 2.0f);
    const auto sound = AudioController::PlaySound("hum");
    // Makes a second handle for the stream that already plays; stopping through one of them has to
    // detach both.
    const auto other = Group(StreamGroup::FX)->GetPlaying("hum");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->stream, sound->stream);
    // Held separately because the handles let go of their stream when it stops, and the checks
    // below still need it.
    const auto stream = sound->stream;
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(other->IsPlaying());
    // Each handle had subscribed to the stream's stop event. A subscription left behind would let
    // the next sound on this pooled stream reach an old handle.
    EXPECT_EQ(stream->OnStop.Count(), 0u);

    log.Clear();
    sound->Stop();
    sound->Stop(0.5f);
    EXPECT_TRUE(log.Entries().empty()) << "stopping again does nothing and says nothing";
    bool called = false;
    // A callback that comes too late is run on the spot, so its caller does not wait forever, and
    // one warning tells of it.
    sound->OnStop([&] { called = true; });
    EXPECT_TRUE(called) << "called at once";
    EXPECT_EQ(CountExact(LogLevel::Warning, kCompleted), 1);

    // A detached handle never comes back, even when its stream plays again.
    const auto next = AudioController::PlaySound("hum");
    // The pool reuses the idle stream for the new sound. The old handle points to nothing by now,
    // so it neither reports nor controls that sound.
    EXPECT_EQ(next->stream, stream);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->Volume(), 1.0f);
}

TEST_F(HandlesTest, ARoutineWaitsOnAHandleUntilTheSoundStops) {
    AddClip("blip", 0.5f);
    const auto sound = AudioController::PlaySound("blip");
    bool resumed = false;
    // A static member function rather than a capturing lambda: a coroutine copies its parameters
    // into its frame, but captures would die with the lambda object. The handle is passed by value
    // and so stays alive while the routine waits; the flag is a reference and must outlive it.
    struct Waiter {
        static engine::Routine Run(std::shared_ptr<PlayingSound> sound, bool& resumed) {
            co_await engine::Instruction::Poll(sound->Wait());
            resumed = true;
        }
    };
    Korvane::Audio::CoroutineHandler::Start(Waiter::Run(sound, resumed));
    // 0.4 s lies within the 0.5 s clip, and the further 0.2 s goes past its end.
    StepSeconds(0.4f);
    EXPECT_FALSE(resumed);
    StepSeconds(0.2f);
    EXPECT_TRUE(resumed);
}

TEST_F(HandlesTest, OneClipWithAnIntervalPlaysAsASequence) {
    AddClip("blip", 0.5f);
    // A pause needs the sequence player, so even a single clip becomes a sequence: silent to 0.5
    // s, then playing. The checks at 0.4 and 0.6 s stand on either side of that change.
    const auto sound = AudioController::Play(Names{"blip"})->Intervals({0.5f}).Start();
    EXPECT_TRUE(sound->IsSequence());
    engine::AudioSource* source = sound->stream->GetSource();
    StepSeconds(0.4f);
    EXPECT_FALSE(source->IsPlaying());
    StepSeconds(0.2f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(HandlesTest, AddIntervalsAddsWhereBothHaveAValue) {
    // The sum keeps the length of the intervals already there: 0 + 0.5 and 1 + 0.5, with the third
    // added value dropped. If there were none, the added ones are taken over whole.
    struct Case {
        std::vector<float> before, added, after;
    } const cases[] = {
        {{0, 1}, {0.5f, 0.5f, 0.5f}, {0.5f, 1.5f}},
        {{}, {0.25f, 1}, {0.25f, 1}},
        {{2}, {}, {2}},
    };
    for (const Case& c : cases) {
        AudioHandler request;
        request.Intervals(c.before).AddIntervals(c.added);
        EXPECT_EQ(request.intervals, c.after);
    }
}

TEST_F(HandlesTest, FullLengthCountsPausesBeforePresentClipsAndOneFrameEach) {
    Step();  // a frame has a length now
    const float frame = engine::Time::DeltaTime();
    AudioHandler request(Clips{MakeClip("a", 1.0f), MakeClip("b", 2.0f)});
    // Two pauses of 0.5 and clips of 1 and 2 s give 4 s plus a frame per clip. The third pause has
    // no clip slot to stand before and is not counted, and pitch -1 gives the same length as pitch
    // 1.
    request.Intervals({0.5f, 0.5f, 3.0f}).Pitch(-1.0f);
    EXPECT_NEAR(request.CalculateFullLength(), 0.5f + 1 + 0.5f + 2 + 2 * frame, 1e-4);
    // The pauses before the missing clip and before "a" add up to 0.25 + 0.25 = 0.5. The last 0.5
    // belongs to a slot, if an empty one, so it is counted although no clip follows.
    AudioHandler gaps(Clips{nullptr, MakeClip("a", 1.0f), nullptr});
    gaps.Intervals({0.25f, 0.25f, 0.5f});
    EXPECT_NEAR(gaps.CalculateFullLength(), 0.5f + 1 + frame + 0.5f, 1e-4)
        << "a pause before a missing clip carries over";
}

}  // namespace
}  // namespace audiotest
