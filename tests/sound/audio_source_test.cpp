// Sources on objects, played through a sound system whose device follows the game clock:
// play positions, ends, pauses, loops, pitch, activation and the listener.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/log.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "sound/audio_listener.h"
#include "sound/audio_source.h"
#include "sound/sound_fixture.h"
#include "sound/sound_types.h"

namespace {

using namespace soundtest;
using engine::AudioSource;

// Two seconds of clip at a rate other than the output's, so resampling is in play.
engine::AudioClipPtr TwoSeconds() {
    // That is 88200 samples, and several checks below rest on the number: half a second is sample
    // 22050, one second is sample 44100, and 88200 itself is the first index past the end.
    return ConstantClip(0.5f, 2.0f, 44100);
}

// Takes whatever world the test has already made, so each test declares its world first. The clip
// goes in after the component has been added to an active object, so the source does not start by
// itself and tests call Play.
AudioSource* NewSource(engine::AudioClipPtr clip) {
    auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
}

// Frames stepped until the source stops playing, counting from now; `limit` if it never does.
int FramesUntilStopped(SoundWorld& world, AudioSource& source, int limit = 600) {
    int frames = 0;
    // A source that is already stopped gives 0, and one that ends during the n-th step gives n.
    // Thirty steps move the clock half a second, so the default limit of 600 is ten seconds, well
    // over the longest wait here, the 210 frames left at pitch 0.5.
    while (source.IsPlaying() && frames < limit) {
        world.Step();
        ++frames;
    }
    return frames;
}

TEST(AudioSource, AClipMadeSilentIsHeardOnceItsMakerFillsItIn) {
    SoundWorld world;
    // Held through a pointer to a non-const clip, so the test can still fill it after the source
    // has been given it. 96000 samples at 48000 Hz last two seconds.
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::CreateSilent("Late", 48000, 1, 96000);
    ASSERT_TRUE(clip);
    AudioSource* source = NewSource(clip);
    source->SetLoop(true);
    source->Play();
    world.Step(30);
    EXPECT_EQ(Rms(world.Output()), 0.0f);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f) << "the silent clip plays on the clock";

    engine::LogCapture log;
    // A fill has to match the clip's length: 10 samples against 96000 are refused with one logged
    // error, and the refusal does not keep the proper fill that follows from succeeding.
    EXPECT_FALSE(clip->FillSamples(std::vector<float>(10, 0.5f)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    ASSERT_TRUE(clip->FillSamples(std::vector<float>(96000, 0.5f)));
    // The output keeps growing over the whole test, so its size now marks where the sound made
    // after the fill begins. Measuring from the start would mix in the silent half second.
    const std::size_t before = world.Output().size();
    world.Step(30);
    const std::vector<float> after(world.Output().begin() + static_cast<long>(before),
                                   world.Output().end());
    EXPECT_GT(Rms(after), 0.3f) << "heard from where the source had got to";
    EXPECT_EQ(engine::AudioClip::CreateSilent("None", 48000, 3, 10), nullptr);
}

TEST(AudioSource, AConvertedClipIsMadeAsItPlaysAndSoundsAsAWholeOne) {
    // A rising ramp, so that any frame made out of place or twice would be heard.
    const auto value = [](std::size_t i) { return static_cast<float>(i % 4800) / 4800.0f; };
    std::vector<float> ramp(96000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = value(i);
    std::size_t made = 0, calls = 0;
    // The maker holds the counters and `value` by reference, so they are declared before the clip
    // and outlive it. It may run during any later step, not just inside this call.
    const engine::AudioClipPtr clip = engine::AudioClip::CreateConverted(
        "Music", 48000, 1, 96000, [&](std::size_t first, std::size_t count, float* out) {
            EXPECT_EQ(first, made) << "made in order, each frame once";
            for (std::size_t i = 0; i < count; ++i) out[i] = value(first + i);
            made += count;
            ++calls;
        });
    ASSERT_TRUE(clip);
    // The length is known from the declared count, before a single sample has been made.
    EXPECT_EQ(clip->SampleCount(), 96000);

    std::vector<float> heard[2];
    // The first pass plays the clip made on demand, the second an ordinary clip with the same
    // samples. Each has a fresh world and the same steps, so the two outputs can be compared
    // sample by sample.
    for (int pass = 0; pass < 2; ++pass) {
        SoundWorld world;
        AudioSource* source =
            NewSource(pass == 0 ? clip : engine::AudioClip::Create("Whole", 48000, 1, ramp));
        world.Step(30);
        if (pass == 0) {
            EXPECT_EQ(made, 0u) << "nothing made before it plays";
        }
        source->Play();
        world.Step(30);
        if (pass == 0) {
            EXPECT_GT(made, 0u);
            EXPECT_LT(made, 96000u) << "half a second played makes no more than it needs";
            EXPECT_LE(calls, 2u) << "a second or more at a time";
        }
        // With the 30 steps before, this is 150 steps or 2.5 seconds of play, past the two-second
        // end. The whole clip must then have been made, and the silence after it is compared as
        // well.
        world.Step(120);
        heard[pass] = world.Output();
    }
    EXPECT_EQ(made, 96000u);
    // Exact equality, with no tolerance: making the clip in pieces must not change a single output
    // sample, even where two pieces meet.
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_EQ(clip->Samples(), ramp);

    engine::LogCapture log;
    // A missing maker and a channel count of 3 are each refused with a null clip and one error,
    // which makes the two counted below.
    EXPECT_EQ(engine::AudioClip::CreateConverted("None", 48000, 1, 10, nullptr), nullptr);
    EXPECT_EQ(engine::AudioClip::CreateConverted("None", 48000, 3, 10, [](auto, auto, auto) {}),
              nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(AudioSource, ClipEndsTwoSecondsAfterPlay) {
    SoundWorld world;
    AudioSource* source = NewSource(TwoSeconds());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    world.Step(30);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f) << "the position follows the game clock exactly";
    EXPECT_EQ(source->TimeSamples(), 22050);

    // Counts from Play, so the 30 frames already stepped are added. Two seconds are 120 frames,
    // and one more is allowed for the step in which the end is noticed.
    const int frames = 30 + FramesUntilStopped(world, *source);
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 121);
    // A source that played to its end is rewound, as the end-of-clip watches expect.
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(source->TimeSamples(), 0);
    EXPECT_EQ(world.Sound().GetMixer().ActiveVoices(), 0);

    // What came out: two seconds of sound, then silence.
    const std::vector<float>& out = world.Output();
    // The output interleaves left and right, so a stride of 2 counts left samples alone. Two
    // seconds at 48000 Hz are 96000, and the tolerance of 2 leaves room for the resampler at the
    // clip's edges.
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0.0f;
    EXPECT_NEAR(static_cast<double>(sounding), 96000.0, 2.0);
}

TEST(AudioSource, PauseHoldsThePositionAndStopRewinds) {
    SoundWorld world;
    AudioSource* source = NewSource(TwoSeconds());
    source->Play();
    world.Step(30);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    world.Step(30);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    source->UnPause();
    world.Step(30);
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);

    // Play acts differently by state: after Pause it resumes, so 15 steps take the position from
    // 1.0 to 1.25, while on a source that is already playing it goes back to 0.
    source->Pause();
    source->Play();  // a paused source goes on where it was
    world.Step(15);
    EXPECT_FLOAT_EQ(source->Time(), 1.25f);

    source->Play();  // a playing one starts again
    EXPECT_EQ(source->Time(), 0.0f);
    // Moves the position off zero first, as otherwise the check after Stop would pass without any
    // rewind.
    world.Step(6);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    world.Step(6);
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST(AudioSource, PlayStartsWhereThePositionWasSet) {
    SoundWorld world;
    AudioSource* source = NewSource(TwoSeconds());
    // A position set on a stopped source survives until Play, which starts from it: six steps are
    // 0.1 seconds, giving 1.6.
    source->SetTime(1.5f);
    EXPECT_FLOAT_EQ(source->Time(), 1.5f);
    source->Play();
    world.Step(6);
    EXPECT_FLOAT_EQ(source->Time(), 1.6f);

    // Play on a playing source would normally rewind, but a position set since then wins, so 0.25
    // stays.
    source->SetTime(0.25f);  // while playing, and Play keeps it
    source->Play();
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    source->SetTimeSamples(44100);
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);
    // Sample 44100 is one second in, which leaves one second, or 60 frames, to the end.
    EXPECT_NEAR(FramesUntilStopped(world, *source), 60, 1);
}

TEST(AudioSource, LoopingPlaysOnUntilLoopIsCleared) {
    SoundWorld world;
    AudioSource* source = NewSource(TwoSeconds());
    source->SetLoop(true);
    source->Play();
    world.Step(300);
    EXPECT_TRUE(source->IsPlaying());
    // 300 steps are five seconds, and five modulo the two-second length is 1. Clearing the loop
    // then leaves one second of the current pass, the 60 frames expected below.
    EXPECT_NEAR(source->Time(), 1.0f, 1e-4f) << "five seconds into a two-second loop";
    source->SetLoop(false);
    const int frames = FramesUntilStopped(world, *source);
    EXPECT_GE(frames, 60) << "the pass under way plays to its end";
    EXPECT_LE(frames, 61);
}

TEST(AudioSource, PitchSetsSpeedAndDirection) {
    struct Case {
        float pitch;
        // Counted from Play: 120 frames divided by the size of the pitch, so 0.5 gives 240 and the
        // clamped 3 gives 40.
        int framesToEnd;  // 0: never ends
        // Half a second times the pitch going forwards. Backwards the source starts at the clip's
        // end, so pitch -1 gives 2 - 0.5 = 1.5.
        float timeAfterHalfASecond;
    };
    const Case cases[] = {{2, 60, 1.0f},
                          {0.5f, 240, 0.25f},
                          {-1, 120, 1.5f},
                          {5, 40, 1.5f} /* clamped to 3 */,
                          {0, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        SoundWorld world;
        AudioSource* source = NewSource(TwoSeconds());
        // Set before Play, because the direction decides which end of the clip playing starts
        // from.
        source->SetPitch(c.pitch);
        source->Play();
        world.Step(30);
        EXPECT_NEAR(source->Time(), c.timeAfterHalfASecond, 1e-3f);
        // At pitch 0 this runs to the limit of 600 frames, after which the source must still say
        // it is playing.
        const int frames = 30 + FramesUntilStopped(world, *source);
        if (c.framesToEnd == 0) {
            EXPECT_TRUE(source->IsPlaying());
        } else {
            EXPECT_GE(frames, c.framesToEnd);
            EXPECT_LE(frames, c.framesToEnd + 1);
        }
    }
}

TEST(AudioSource, ListenerPauseHoldsAllButTheSourcesThatIgnoreIt) {
    SoundWorld world;
    AudioSource* held = NewSource(TwoSeconds());
    AudioSource* ignoring = NewSource(TwoSeconds());
    ignoring->SetIgnoreListenerPause(true);
    held->Play();
    ignoring->Play();
    // Called on the class, not on an object, so it reaches both sources at once. It comes before
    // the first step, which is why the held source stays at exactly 0.
    engine::AudioListener::SetPause(true);
    world.Step(30);
    EXPECT_TRUE(held->IsPlaying()) << "held, but still playing";
    EXPECT_EQ(held->Time(), 0.0f);
    EXPECT_FLOAT_EQ(ignoring->Time(), 0.5f);
    engine::AudioListener::SetPause(false);
    world.Step(30);
    EXPECT_FLOAT_EQ(held->Time(), 0.5f);
    EXPECT_FLOAT_EQ(ignoring->Time(), 1.0f);
}

TEST(AudioSource, VolumeGroupListenerAndMuteReachTheMix) {
    SoundWorld world;
    // Made at the output's own rate, so no resampling stands between the gains and the exact
    // values below.
    AudioSource* source = NewSource(ConstantClip(0.5f, 2.0f, 48000));
    const auto music = engine::AudioMixerGroup::Create("Music", 0.5f);
    source->SetVolume(0.5f);
    source->SetOutputGroup(music);
    engine::AudioListener::SetVolume(0.5f);
    source->Play();
    world.Step();
    // 0.5 of clip times 0.5 each for source, group and listener is 0.0625. The last sample is read
    // because the mixer spreads a gain change over a block, and only the end of the block has
    // reached the new level.
    EXPECT_FLOAT_EQ(world.Output().back(), 0.0625f);
    // The source shares this group object, so a change made here reaches a voice already playing:
    // 0.5 * 0.5 * 0.5 = 0.125.
    music->SetGain(1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(world.Output().back(), 0.125f);
    source->SetMute(true);
    world.Step();
    EXPECT_EQ(world.Output().back(), 0.0f);
    EXPECT_FLOAT_EQ(source->Time(), 0.05f) << "a muted source plays on";
    source->SetMute(false);
    // With no group and the listener back at 1, the clip's 0.5 times the source's 0.5 remain.
    source->SetOutputGroup(nullptr);
    engine::AudioListener::SetVolume(1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(world.Output().back(), 0.25f);
}

TEST(AudioSource, ActivationPlaysAndDeactivationStops) {
    SoundWorld world;
    engine::GameObject* object = engine::GameObject::Create("Speaker");
    // Inactive before the component is added, so the clip is in place by the time activation tries
    // to play it.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(TwoSeconds());
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying()) << "plays on activation";
    world.Step(30);
    // Deactivation is a stop, not a pause: the half second played is lost and the position returns
    // to 0.
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    {
        engine::LogCapture log;
        source->Play();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "disabled or inactive"), 1);
        EXPECT_FALSE(source->IsPlaying());
    }
    object->SetActive(true);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // Changed while the source is disabled, so that enabling it is the first moment the setting
    // can show. Left on, it would make the source start again.
    source->SetPlayOnAwake(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSource, NewClipOrDestroyedObjectSilencesAtOnce) {
    SoundWorld world;
    AudioSource* source = NewSource(TwoSeconds());
    source->Play();
    world.Step(6);
    source->SetClip(ConstantClip(0.25f, 1.0f));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());

    // Destroying the object has to free the mixer voice too. The source pointer is not used after
    // this.
    engine::Destroy(&source->GetGameObject());
    const std::size_t before = world.Output().size();
    world.Step();
    EXPECT_EQ(world.Sound().GetMixer().ActiveVoices(), 0);
    const std::vector<float> last(world.Output().begin() + static_cast<std::ptrdiff_t>(before),
                                  world.Output().end());
    EXPECT_EQ(Rms(last), 0.0f) << "the frame it was destroyed in is already silent";
}

TEST(AudioSource, BadValuesAreRefused) {
    SoundWorld world;
    AudioSource* source = NewSource(nullptr);
    {
        engine::LogCapture log;
        source->Play();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "without a clip"), 1);
        EXPECT_FALSE(source->IsPlaying());
    }
    source->SetClip(TwoSeconds());
    {
        engine::LogCapture log;
        source->SetTime(-1.0f);
        // The valid range includes 0 but not the length, so 2.0 is refused on a two-second clip
        // just as sample 88200 is. All five bad positions leave the time at 0.
        source->SetTime(2.0f);
        source->SetTime(std::numeric_limits<float>::quiet_NaN());
        source->SetTimeSamples(88200);
        source->SetTimeSamples(-1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "outside the clip"), 5);
        EXPECT_EQ(source->Time(), 0.0f);
        // A value that is not finite is refused and the old volume kept, whereas finite ones out
        // of range are clamped, as below: volume to 0 to 1, pitch to -3 to 3.
        source->SetVolume(std::numeric_limits<float>::infinity());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "not a number"), 1);
        EXPECT_EQ(source->Volume(), 1.0f);
    }
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    source->SetPitch(-7.0f);
    EXPECT_EQ(source->Pitch(), -3.0f);
}

TEST(AudioSource, WithoutASoundSystemNothingPlays) {
    // A bare world, without the sound system that the fixture sets up. Play must then warn and do
    // nothing.
    engine::World world;
    AudioSource* source = NewSource(TwoSeconds());
    engine::LogCapture log;
    source->Play();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no sound system"), 1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSource, SourcesLoadFromSceneFilesAndClone) {
    // The scene text names its component type as a string, so the sound types are registered
    // before any template is read.
    engine::RegisterSoundTypes();
    SoundWorld world;
    std::string error;
    const engine::Template* speaker = world.GetWorld().LoadTemplateFromText("speaker", R"({
        "objects": [{"id": 1, "name": "Speaker", "components": [{"type": "AudioSource",
            "fields": {"_clip": "Sounds/shoot", "_volume": 0.25, "_loop": true}}]}]})",
                                                                            &error);
    ASSERT_NE(speaker, nullptr) << error;
    auto* source = engine::Instantiate(*speaker)->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Name(), "shoot");
    EXPECT_EQ(source->Volume(), 0.25f);
    EXPECT_TRUE(source->IsPlaying()) << "an instance plays on activation";

    AudioSource* copy = engine::Instantiate(*source);
    // Compares pointers: a clone shares its original's clip and does not copy the samples.
    EXPECT_EQ(copy->Clip(), source->Clip());
    EXPECT_EQ(copy->Volume(), 0.25f);
    EXPECT_TRUE(copy->Loop());

    engine::LogCapture log;
    // One clip that cannot be found fails the whole template, and the error has to name the field
    // that asked for it.
    EXPECT_EQ(world.GetWorld().LoadTemplateFromText("bad", R"({"objects": [{"components": [
        {"type": "AudioSource", "fields": {"_clip": "Sounds/none"}}]}]})",
                                                    &error),
              nullptr);
    EXPECT_NE(error.find("_clip"), std::string::npos) << error;
}

}  // namespace
